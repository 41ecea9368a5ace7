// The page's build-time configuration: which sync service it talks to and whether the build
// belongs to the invitation-only channel. Read once when the main script loads.
import { normalizeBackendUrl } from '../account/backendUrl';
import { DomainError } from '../errors/domainError';

export interface PageBuildSettings {
  /** Base URL of the sync service; missing or empty means the channel's default. */
  backend?: string;
  channel?: string;
}

export interface PageConfig {
  readonly invited: boolean;
  readonly backend: string;
}

export const shippedBuildSettings = Object.freeze({
  backend: 'https://sync.tessavorin.com/tessavorin',
  channel: 'invited',
});

/** The sync service of development builds outside the invited channel. */
export const developmentBackend = 'http://127.0.0.1:4317';

/** Throws `DomainError` "INVALID_URL" for a missing, malformed or (when invited) non-https backend. */
export function readPageConfig(settings: PageBuildSettings): PageConfig {
  const invited = settings.channel === 'invited';
  const configured = typeof settings.backend === 'string' && settings.backend !== '' ? settings.backend : undefined;
  const backend = normalizeBackendUrl(configured ?? (invited ? '' : developmentBackend));
  if (invited && !backend.startsWith('https:')) throw new DomainError('INVALID_URL');
  return Object.freeze({ invited, backend });
}

/**
 * The build settings from the Vite variables VITE_TESSAVORIN_BACKEND and VITE_TESSAVORIN_CHANNEL:
 * a build that sets neither is the shipped one; a build that sets either gets exactly what it sets.
 */
export function pageBuildSettings(env: ImportMetaEnv): PageBuildSettings {
  const backend = env.VITE_TESSAVORIN_BACKEND;
  const channel = env.VITE_TESSAVORIN_CHANNEL;
  return backend === undefined && channel === undefined ? shippedBuildSettings : { backend, channel };
}

export const pageConfig: PageConfig = readPageConfig(pageBuildSettings(import.meta.env));
