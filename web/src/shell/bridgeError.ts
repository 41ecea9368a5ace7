// The bridge's own error values: plain objects with a single code. Errors of the shell's
// library and of the host pass through unchanged.

export type BridgeErrorCode = 'INVALID_URL' | 'EXPORT_FAILED' | 'IMPORT_TOO_LARGE';

export interface BridgeError {
  readonly code: BridgeErrorCode;
}

export function bridgeError(code: BridgeErrorCode): BridgeError {
  return { code };
}
