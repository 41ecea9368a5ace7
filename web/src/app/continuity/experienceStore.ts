// The per-workspace store of view state and editor drafts, kept in the settings namespaces
// "experienceView" and "drafts". Writes of one workspace run one after another.
import { isJsonObject, type JsonObject } from '../../record/objectKeys';
import { canonicalJson, StorageError, type WorkspaceSnapshot } from '../../store';
import { namespaceValue, type SettingsObject } from '../../store/repository/settingsNamespaces';
import { parseExperienceViewSettings, type ExperienceView } from '../../transfer/experienceSettings';
import { validateDrafts, type Drafts, type EditorDraft } from './drafts';
import { writeSettingsNamespace, type NamespaceDriver } from './settingsNamespaceWriter';

export const MAX_SCROLL_ENTRIES = 20;

/** Settings as the view state reads them: anything but an object counts as an empty object. */
function readableSettings(settings: unknown): JsonObject {
  return isJsonObject(settings) ? settings : {};
}

/** The stored view state, or {version: 1} when it is missing or fails its check. */
export function readExperienceView(settings: unknown): ExperienceView {
  const stored = namespaceValue(readableSettings(settings) as SettingsObject, 'experienceView');
  if (stored === null) return { version: 1 };
  try {
    return parseExperienceViewSettings(stored);
  } catch {
    return { version: 1 };
  }
}

/** The queue tails, one per workspace id, shared by every store of the page. */
const queues = new Map<string, Promise<unknown>>();

function enqueue<T>(workspaceId: string, operation: () => Promise<T>): Promise<T> {
  const previous = queues.get(workspaceId) ?? Promise.resolve();
  const run = previous.then(operation, operation);
  const tail = run.then(
    () => undefined,
    () => undefined,
  );
  queues.set(workspaceId, tail);
  void tail.then(() => {
    if (queues.get(workspaceId) === tail) queues.delete(workspaceId);
  });
  return run;
}

function withoutUndefined<T extends object>(partial: T): Partial<T> {
  return Object.fromEntries(Object.entries(partial).filter(([, value]) => value !== undefined)) as Partial<T>;
}

export type ViewPatch = Partial<Omit<ExperienceView, 'version'>>;

export class ExperienceStore {
  constructor(
    readonly driver: NamespaceDriver,
    readonly workspaceId: string,
  ) {}

  private async current(): Promise<{ snapshot: WorkspaceSnapshot; settings: JsonObject }> {
    const snapshot = await this.driver.load(this.workspaceId);
    return { snapshot, settings: readableSettings(snapshot.settings) };
  }

  private static storedView(settings: JsonObject): { stored: unknown; base: ExperienceView } {
    const stored = namespaceValue(settings as SettingsObject, 'experienceView');
    return { stored, base: stored === null ? { version: 1 } : parseExperienceViewSettings(stored) };
  }

  readDrafts(): Promise<Drafts> {
    return enqueue(this.workspaceId, async () => validateDrafts(namespaceValue((await this.current()).settings as SettingsObject, 'drafts')));
  }

  /** Merges the patch into the stored view; writes only when the result differs. */
  saveView(patch: ViewPatch): Promise<void> {
    return enqueue(this.workspaceId, async () => {
      const { settings } = await this.current();
      const { stored, base } = ExperienceStore.storedView(settings);
      const next = parseExperienceViewSettings({ ...base, ...withoutUndefined(patch), version: 1 });
      if (stored !== null && canonicalJson(next) === canonicalJson(stored)) return;
      await writeSettingsNamespace(this.driver, this.workspaceId, 'experienceView', stored, next);
    });
  }

  /** Stores one scroll position; the oldest of more than 20 keys is dropped. */
  saveScroll(key: string, top: number, left: number): Promise<void> {
    return enqueue(this.workspaceId, async () => {
      const { settings } = await this.current();
      const { stored, base } = ExperienceStore.storedView(settings);
      const position = { key, top: Math.max(0, Math.round(top)), left: Math.max(0, Math.round(left)) };
      const scroll = [...(base.scroll ?? []).filter((entry) => entry.key !== key), position].slice(-MAX_SCROLL_ENTRIES);
      const next = parseExperienceViewSettings({ ...base, scroll, version: 1 });
      await writeSettingsNamespace(this.driver, this.workspaceId, 'experienceView', stored, next);
    });
  }

  /** Stores the draft when the stored one with its id is still `expected` (null: none). */
  saveDraft(draft: EditorDraft, expected: EditorDraft | null): Promise<void> {
    return enqueue(this.workspaceId, async () => {
      const { settings } = await this.current();
      const stored = namespaceValue(settings as SettingsObject, 'drafts');
      const drafts = validateDrafts(stored);
      const id = draft.draftId.toLowerCase();
      const current = drafts.items.find((item) => item.draftId.toLowerCase() === id) ?? null;
      if (canonicalJson(current) !== canonicalJson(expected)) throw new StorageError('CAS_CONFLICT');
      const next = validateDrafts({ version: 1, items: [...drafts.items.filter((item) => item !== current), draft] });
      await writeSettingsNamespace(this.driver, this.workspaceId, 'drafts', stored, next);
    });
  }

  /** Removes the draft when it is stored exactly as given; "CAS_CONFLICT" when it changed. */
  removeDraft(draft: EditorDraft): Promise<void> {
    return enqueue(this.workspaceId, async () => {
      const { settings } = await this.current();
      const stored = namespaceValue(settings as SettingsObject, 'drafts');
      const drafts = validateDrafts(stored);
      const id = draft.draftId.toLowerCase();
      const current = drafts.items.find((item) => item.draftId.toLowerCase() === id);
      if (current === undefined) return;
      if (canonicalJson(current) !== canonicalJson(draft)) throw new StorageError('CAS_CONFLICT');
      const next = { version: 1, items: drafts.items.filter((item) => item !== current) };
      await writeSettingsNamespace(this.driver, this.workspaceId, 'drafts', stored, next);
    });
  }
}
