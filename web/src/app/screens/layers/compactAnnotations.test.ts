import { describe, expect, it } from 'vitest';
import { dayAnnotations, noHolidayPackage, type LayerAnnotation } from '../../../layers';
import { reducedAnnotations, restMarker } from './compactAnnotations';

const display = { lunar: true, china: true, france: false, chinaWorkdays: true, franceRegion: 'metropole' } as const;

describe('reducedAnnotations', () => {
  it('names the national day once on 1 October 2026 and marks it as rest', () => {
    const { annotations } = dayAnnotations('2026-10-01', display, noHolidayPackage);
    expect(annotations.filter((annotation) => annotation.festival === 'national')).toHaveLength(2);
    const reduced = reducedAnnotations(annotations);
    expect(reduced.filter((annotation) => annotation.festival === 'national')).toEqual([{ region: 'CN', kind: 'holiday', festival: 'national' }]);
    expect(restMarker(reduced)).toBe('rest');
  });

  it('keeps festivals of another region and gives the first Chinese marker', () => {
    const annotations: LayerAnnotation[] = [
      { region: 'FR', kind: 'holiday', festival: 'christmas' },
      { region: 'CN', kind: 'festival', festival: 'christmas' },
      { region: 'CN', kind: 'workday', festival: 'spring' },
      { region: 'CN', kind: 'holiday', festival: 'spring' },
    ];
    expect(reducedAnnotations(annotations)).toEqual(annotations);
    expect(restMarker(annotations)).toBe('work');
    expect(restMarker([])).toBeNull();
  });
});
