// Test helpers: served responses for a fake fetch, and packages with computed digests.
import { utf8Bytes } from './packageBytes';
import { sha256Hex } from '../digest/sha256';
import type { DataPackage } from './dataPackage';
import type { FetchFunction } from './fetchBoundedText';
import type { HolidayEntry } from './holidayEntry';
import type { HolidayManifest } from './holidayPackage';
import { holidayFileText } from './holidayPublication';
import { defaultLayerSources } from './layerSources';
import { schoolFileText, type SchoolContent, type SchoolManifest } from './schoolPackage';
import { builtInSchoolManifest } from './schoolPublication';

export interface Served {
  status?: number;
  body: string | Uint8Array;
  /** A Content-Length header; true for the body's length, undefined for none. */
  contentLength?: string | true;
  chunkSize?: number;
  url?: string;
  redirected?: boolean;
}

export function response(served: Served): Response {
  const bytes = typeof served.body === 'string' ? utf8Bytes(served.body) : served.body;
  const chunkSize = served.chunkSize ?? 65_536;
  let offset = 0;
  const stream = new ReadableStream<Uint8Array>({
    pull(controller) {
      if (offset >= bytes.byteLength) controller.close();
      else {
        controller.enqueue(bytes.slice(offset, offset + chunkSize));
        offset += chunkSize;
      }
    },
  });
  const headers = new Headers();
  if (served.contentLength !== undefined) {
    headers.set('content-length', served.contentLength === true ? String(bytes.byteLength) : served.contentLength);
  }
  const status = served.status ?? 200;
  return {
    ok: status >= 200 && status < 300,
    status,
    redirected: served.redirected ?? false,
    url: served.url ?? '',
    headers,
    body: stream,
  } as unknown as Response;
}

/** A fetch that serves fixed bodies by address and records what was asked. */
export function fakeFetch(routes: Record<string, Served>): FetchFunction & { requests: string[]; inits: RequestInit[] } {
  const requests: string[] = [];
  const inits: RequestInit[] = [];
  const fetchFunction = async (input: string, init: RequestInit) => {
    requests.push(input);
    inits.push(init);
    const served = routes[input];
    if (served === undefined) throw new TypeError('network failure');
    return response(served);
  };
  return Object.assign(fetchFunction, { requests, inits });
}

export async function digestOf(text: string): Promise<{ bytes: number; sha256: string }> {
  const bytes = utf8Bytes(text);
  return { bytes: bytes.byteLength, sha256: await sha256Hex(bytes) };
}

/** A holiday package of the entries, with its digest computed; `text` replaces the file text. */
export async function holidayPackage(
  entries: HolidayEntry[],
  coverage: HolidayManifest['coverage'],
  changes: Partial<HolidayManifest> = {},
  text?: string,
): Promise<DataPackage<HolidayManifest>> {
  const fileText = text ?? holidayFileText({ schemaVersion: 1, entries });
  const manifest: HolidayManifest = {
    schemaVersion: 1,
    version: 2027010101,
    generatedAt: '2027-01-01T00:00:00Z',
    coverage,
    sourceUrls: ['https://www.gov.cn/zhengce/notice.htm'],
    ...(await digestOf(fileText)),
    file: 'holidays-2027010101.json',
    ...changes,
  };
  return { manifest, text: fileText };
}


/** A school package of the content with its digest computed, built on the built-in manifest's provenance. */
export async function schoolPackage(
  content: SchoolContent,
  changes: Partial<SchoolManifest> = {},
  text?: string,
): Promise<DataPackage<SchoolManifest>> {
  const fileText = text ?? schoolFileText(content);
  const version = changes.version ?? 2026092801;
  const manifest: SchoolManifest = {
    ...builtInSchoolManifest(0, ''),
    version,
    file: `school-${version}.json`,
    ...(await digestOf(fileText)),
    ...changes,
  };
  return { manifest, text: fileText };
}

export const schoolRules = {
  sourceHosts: defaultLayerSources.schoolSourceHosts,
  datasetUrl: defaultLayerSources.schoolDatasetUrl,
  licenseUrl: defaultLayerSources.schoolLicenseUrl,
};
