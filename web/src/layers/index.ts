// The calendar layers: lunar dates, festivals and public holidays, French school holidays, and
// their data packages. The page's two stores and the operations bound to them are in
// ./pageLayers, which creates the stores when it is first imported.
export { festivalNames, holidayRegions, type FestivalName, type FranceRegion, type HolidayRegion } from './festivals';
export { chinaHolidayTable, type ChinaHolidayYear } from './chinaHolidayTable';
export { franceHolidaysAlsaceMoselle, franceHolidaysMetropole, gregorianEaster } from './franceHolidays';
export { layerCoverage, lunarFestivals, lunarInfo, solarFestivals, type LunarDate, type LunarInfo } from './lunarInfo';
export { dayAnnotations, layerGaps, type DayLayers, type LayerAnnotation, type LayerGap } from './dayAnnotations';
export { annotationLabel, festivalLabel, layerDescription, lunarDateLabel } from './layerLabels';
export { noHolidayPackage, type HolidayEntry, type HolidayPackageReader } from './holidayEntry';
export { packageLimits, type DataPackage, type PackageManifest, type PackagePhase } from './dataPackage';
export { fetchBoundedText, type FetchFunction } from './fetchBoundedText';
export { HolidayDataStore, holidayPackageCache, type HolidaySnapshot } from './holidayDataStore';
export { HOLIDAY_DATA_INVALID, type HolidayManifest } from './holidayPackage';
export { defaultLayerSources, readLayerSources, type LayerSources } from './layerSources';
export {
  locationMessageKey,
  schoolBreakNames,
  schoolCalendarIds,
  schoolLocations,
  schoolNoteCodes,
  schoolPopulations,
  type SchoolBreakName,
  type SchoolLocation,
  type SchoolNoteCode,
} from './schoolLocations';
export { SCHOOL_DATA_INVALID, type SchoolContent, type SchoolCoverage, type SchoolEntry, type SchoolManifest } from './schoolPackage';
export { SchoolDataStore, schoolCheckInterval, schoolPackageCache, type SchoolSnapshot } from './schoolDataStore';
export { schoolCoverageFor, schoolDayMarks, type SchoolDayMarks, type SchoolMark } from './schoolDayMarks';
export { schoolLocationName, schoolLocationNames, schoolMarkLabel } from './schoolLabels';
