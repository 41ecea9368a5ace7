import { describe, expect, it } from 'vitest';
import '../../../messages';
import { schoolLocations } from '../../../layers';
import { searchLocations, selectionFull, toggleLocation } from './schoolSelection';

describe('toggleLocation', () => {
  const sixteen = schoolLocations.slice(0, 16).map((location) => location.id);

  it('adds at the end, removes a selected one, and stops at sixteen', () => {
    expect(toggleLocation(['paris'], 'zone-a')).toEqual(['paris', 'zone-a']);
    expect(toggleLocation(['paris', 'zone-a'], 'paris')).toEqual(['zone-a']);
    expect(selectionFull(sixteen)).toBe(true);
    expect(toggleLocation(sixteen, 'reunion')).toEqual(sixteen);
    expect(toggleLocation(sixteen, sixteen[3])).toHaveLength(15);
    expect(selectionFull(sixteen.slice(1))).toBe(false);
  });
});

describe('searchLocations', () => {
  const ids = (query: string) => {
    const found = searchLocations(query);
    return [...found.academies, ...found.territories].map((location) => location.id);
  };

  it('finds academies and territories by French or Chinese name, never zones', () => {
    expect(ids('paris')).toEqual(['paris']);
    expect(ids('  PARIS ')).toEqual(['paris']);
    expect(ids('留尼汪')).toEqual(['reunion']);
    expect(ids('zone')).toEqual([]);
    expect(searchLocations('').academies.length + searchLocations('').territories.length).toBe(36);
  });
});
