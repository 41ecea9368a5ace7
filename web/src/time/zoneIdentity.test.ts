import { describe, expect, it } from 'vitest';
import { ZONE_IDS, ZONE_LINKS, ZONE_RELEASE } from './zoneAliases';
import { canonicalZoneName, sameZone } from './zoneIdentity';

describe('zone identity by the embedded release', () => {
  it('holds the release 2026d: 597 names, 344 zones', () => {
    expect(ZONE_RELEASE).toBe('2026d');
    expect(ZONE_IDS).toHaveLength(344);
    expect(ZONE_IDS.length + ZONE_LINKS.length).toBe(597);
  });

  const cases: ReadonlyArray<readonly [string, string, boolean]> = [
    ['PRC', 'Asia/Shanghai', true],
    ['Asia/Chongqing', 'Asia/Shanghai', true],
    ['Asia/Harbin', 'PRC', true],
    ['UTC', 'Etc/UTC', true],
    ['GMT', 'Etc/GMT', true],
    ['US/Eastern', 'America/New_York', true],
    ['asia/shanghai', 'Asia/Shanghai', true],
    ['Asia/Shanghai', 'Asia/Hong_Kong', false],
    ['UTC', 'Etc/GMT', false],
    ['Europe/Paris', 'Europe/Berlin', false],
  ];
  it.each(cases)('%s and %s: %s', (first, second, same) => {
    expect(sameZone(first, second)).toBe(same);
  });

  it('answers an unknown name as written', () => {
    expect(canonicalZoneName('Mars/Base')).toBe('Mars/Base');
    expect(canonicalZoneName('PRC')).toBe('Asia/Shanghai');
  });
});
