/// <reference types="vite/client" />

// Build settings of the page, given to `vite build` through the environment.
interface ImportMetaEnv {
  readonly VITE_TESSAVORIN_BACKEND?: string;
  readonly VITE_TESSAVORIN_CHANNEL?: string;
  /** Calendar layers: the data-package host and the official addresses packages may cite. */
  readonly VITE_TESSAVORIN_DATA_HOST?: string;
  readonly VITE_TESSAVORIN_HOLIDAY_SOURCE_HOSTS?: string;
  readonly VITE_TESSAVORIN_SCHOOL_SOURCE_HOSTS?: string;
  readonly VITE_TESSAVORIN_SCHOOL_DATASET_URL?: string;
  readonly VITE_TESSAVORIN_SCHOOL_LICENSE_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
