// The addresses the layer panels link to.

export const layerLinks = Object.freeze({
  /** The central government's policy documents, where the yearly holiday notices are published. */
  sourceChina: 'https://www.gov.cn/zhengce/',
  sourceFrance: 'https://calendrier.api.gouv.fr/jours-feries/',
  sourceLunar: 'https://www.hko.gov.hk/tc/gts/time/conversion.htm',
  /** Public holidays and bridges in the private sector. */
  frRules: 'https://www.service-public.fr/particuliers/vosdroits/F2405',
});

/** The date of the built-in layer data. */
export const BUILT_IN_DATA_DATE = '2026-09-28';
