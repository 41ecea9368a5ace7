// The addresses the layers are built with: the data-package host the page downloads newer
// packages from, and the official hosts and addresses that packages may cite. Each can be set
// for a build through a Vite variable; the defaults are the official French and Chinese
// government addresses the built-in packages cite. Without a data-package host the page offers
// no download.

export interface LayerSources {
  /** An https origin, or "" for none. */
  dataPackageHost: string;
  holidaySourceHosts: readonly string[];
  schoolSourceHosts: readonly string[];
  schoolDatasetUrl: string;
  schoolLicenseUrl: string;
}

export const defaultLayerSources: LayerSources = Object.freeze({
  dataPackageHost: '',
  // The central government's site, the national forestry administration's site, the French
  // public-holiday API.
  holidaySourceHosts: Object.freeze(['gov.cn', 'forestry.gov.cn', 'calendrier.api.gouv.fr']),
  schoolSourceHosts: Object.freeze([
    'data.education.gouv.fr',
    'www.education.gouv.fr',
    'www.legifrance.gouv.fr',
    'www.service-public.fr',
    'www.ac-corse.fr',
    'www.ac-guadeloupe.fr',
    'www.ac-martinique.fr',
    'www.ac-guyane.fr',
    'www.ac-mayotte.fr',
    'www.ac-reunion.fr',
    'www.ac-spm.fr',
    'www.education.pf',
    'www.ac-noumea.nc',
    'www.ac-wf.wf',
  ]),
  schoolDatasetUrl: 'https://data.education.gouv.fr/explore/dataset/fr-en-calendrier-scolaire/',
  schoolLicenseUrl: 'https://www.etalab.gouv.fr/licence-ouverte-open-licence/',
});

export interface LayerSourceVariables {
  VITE_TESSAVORIN_DATA_HOST?: string;
  VITE_TESSAVORIN_HOLIDAY_SOURCE_HOSTS?: string;
  VITE_TESSAVORIN_SCHOOL_SOURCE_HOSTS?: string;
  VITE_TESSAVORIN_SCHOOL_DATASET_URL?: string;
  VITE_TESSAVORIN_SCHOOL_LICENSE_URL?: string;
}

function hostList(value: string | undefined, fallback: readonly string[]): readonly string[] {
  if (value === undefined || value.trim() === '') return fallback;
  return Object.freeze(value.split(',').map((host) => host.trim().toLowerCase()).filter((host) => host !== ''));
}

/** A data-package host is an https origin without path, or nothing at all. */
export function readDataPackageHost(value: string | undefined): string {
  if (value === undefined || value === '') return '';
  try {
    const url = new URL(value);
    if (url.protocol !== 'https:' || url.username !== '' || url.password !== '') return '';
    return url.origin;
  } catch {
    return '';
  }
}

export function readLayerSources(variables: LayerSourceVariables): LayerSources {
  return Object.freeze({
    dataPackageHost: readDataPackageHost(variables.VITE_TESSAVORIN_DATA_HOST),
    holidaySourceHosts: hostList(variables.VITE_TESSAVORIN_HOLIDAY_SOURCE_HOSTS, defaultLayerSources.holidaySourceHosts),
    schoolSourceHosts: hostList(variables.VITE_TESSAVORIN_SCHOOL_SOURCE_HOSTS, defaultLayerSources.schoolSourceHosts),
    schoolDatasetUrl: variables.VITE_TESSAVORIN_SCHOOL_DATASET_URL || defaultLayerSources.schoolDatasetUrl,
    schoolLicenseUrl: variables.VITE_TESSAVORIN_SCHOOL_LICENSE_URL || defaultLayerSources.schoolLicenseUrl,
  });
}
