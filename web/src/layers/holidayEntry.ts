// One entry of a holiday package, and what the annotations need of the adopted package.
import type { FestivalName, HolidayRegion } from './festivals';

export type HolidayKind = 'holiday' | 'workday';

export interface HolidayEntry {
  date: string;
  region: HolidayRegion;
  kind: HolidayKind;
  festival: FestivalName;
}

export interface HolidayPackageReader {
  /** True when an adopted package lists the year for the region. */
  covers(region: HolidayRegion, year: number): boolean;
  /** The adopted package's entries of the region and date, in file order. */
  query(region: HolidayRegion, date: string): readonly HolidayEntry[];
}

/** The reader before any package is adopted: the built-in tables answer everywhere. */
export const noHolidayPackage: HolidayPackageReader = Object.freeze({
  covers: () => false,
  query: () => [],
});
