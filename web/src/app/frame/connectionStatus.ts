// The connection indicator's icon and text, from the controller's state.

export interface ConnectionFacts {
  readonly online: boolean;
  readonly syncing: boolean;
  readonly accountActive: boolean;
  readonly lastSync: string | null;
  readonly syncError: string | null;
  readonly pending: number;
}

export interface ConnectionStatus {
  readonly icon: 'syncing' | 'online' | 'offline';
  /** Catalogue key of the text. */
  readonly text: 'status.offline' | 'sync.syncing' | 'app.guest' | 'status.accountSynced' | 'status.accountPending';
}

export function connectionStatus(facts: ConnectionFacts): ConnectionStatus {
  const icon = facts.syncing ? 'syncing' : facts.online ? 'online' : 'offline';
  if (!facts.online) return { icon, text: 'status.offline' };
  if (facts.syncing) return { icon, text: 'sync.syncing' };
  if (!facts.accountActive) return { icon, text: 'app.guest' };
  const synced = facts.lastSync !== null && facts.syncError === null && facts.pending === 0;
  return { icon, text: synced ? 'status.accountSynced' : 'status.accountPending' };
}
