// The part of the lunisolar calendar library that the lunar layer asks for.
declare module 'lunar-javascript' {
  export interface Lunar {
    getYear(): number;
    /** 1 to 12; a leap month comes as its negative number. */
    getMonth(): number;
    getDay(): number;
    /** The Chinese name of the solar term falling on the date, else "". */
    getJieQi(): string;
  }
  export interface Solar {
    getLunar(): Lunar;
  }
  export const Solar: {
    fromYmd(year: number, month: number, day: number): Solar;
  };
}
