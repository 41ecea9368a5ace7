// Which workspaces' sync service is known to speak protocol 2: remembered in memory and in
// local storage. Storage failures are ignored (a failed read counts as not known).
import type { KeyValueStorage } from '../../account/accountRegistry';

const keyPrefix = 'tessavorin-sync-schema-v2:';

export class SyncProtocolMarker {
  private readonly known = new Set<string>();

  constructor(private readonly storage: (KeyValueStorage & Partial<Pick<Storage, 'removeItem'>>) | null) {}

  record(workspaceId: string, protocol: number): void {
    const key = keyPrefix + workspaceId;
    try {
      if (protocol === 2) {
        this.known.add(workspaceId);
        this.storage?.setItem(key, '2');
      } else {
        this.known.delete(workspaceId);
        this.storage?.removeItem?.(key);
      }
    } catch {
      // memory still knows
    }
  }

  speaksProtocol2(workspaceId: string): boolean {
    if (this.known.has(workspaceId)) return true;
    try {
      return this.storage?.getItem(keyPrefix + workspaceId) === '2';
    } catch {
      return false;
    }
  }
}
