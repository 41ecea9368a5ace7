/// <reference types="vite/client" />

// Build settings of the page, given to `vite build` through the environment.
interface ImportMetaEnv {
  readonly VITE_TESSAVORIN_BACKEND?: string;
  readonly VITE_TESSAVORIN_CHANNEL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
