// The browser database that keeps an adopted package with the one it replaced, so that a layer
// works offline and survives a damaged copy. Every operation opens its own connection and closes
// it when its transaction ends; a commit compares the stored value inside its write transaction
// with what it read before, so a page never overwrites what another page stored meanwhile.
import { openDB, type IDBPDatabase } from 'idb';
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { isJsonObject, type JsonObject } from '../record/objectKeys';
import type { DataPackage, PackageManifest } from './dataPackage';

export const packageStoreName = 'packages';

export interface PackageCacheSettings<Manifest extends PackageManifest> {
  databaseName: string;
  /** The one key the stored value lives under. */
  key: string;
  /** The stored value's members: {active, previous} or {active, previous, checkedAt}. */
  keepsCheckedAt: boolean;
  writeFailedCode: string;
  blockedCode: string;
  /** The package's normal form, or a throw when it fails validation. */
  validate(value: unknown): Promise<DataPackage<Manifest>>;
  /** Throws when the candidate may not replace the current package. */
  assertSuccessor(candidate: Manifest, current: Manifest): void;
  /** Validate the candidate once more before committing it. */
  revalidateCandidate: boolean;
}

export interface PackageCache<Manifest extends PackageManifest> {
  /** The stored value, or undefined when nothing is stored. */
  read(): Promise<unknown>;
  commit(candidate: DataPackage<Manifest>): Promise<void>;
  /** Records the time of the last check attempt (school cache). */
  markChecked(instant: string): Promise<void>;
}

function open(databaseName: string, blockedCode: string): Promise<IDBPDatabase> {
  return new Promise((resolve, reject) => {
    let blocked = false;
    openDB(databaseName, 1, {
      upgrade(database) {
        database.createObjectStore(packageStoreName);
      },
      blocked() {
        blocked = true;
        reject(new DomainError(blockedCode));
      },
      blocking(_current, _next, event) {
        (event.target as IDBDatabase).close();
      },
    }).then((database) => {
      // Opened after all, once the blocking connection went away: the caller has given up.
      if (blocked) database.close();
      else resolve(database);
    }, reject);
  });
}

const holidayMembers = ['active', 'previous'];
const schoolMembers = ['active', 'checkedAt', 'previous'];

function hasMembers(value: unknown, members: readonly string[]): value is JsonObject {
  if (!isJsonObject(value)) return false;
  const actual = Object.keys(value).sort();
  return actual.length === members.length && actual.every((member, i) => member === members[i]);
}

export class IndexedDbPackageCache<Manifest extends PackageManifest> implements PackageCache<Manifest> {
  constructor(private readonly settings: PackageCacheSettings<Manifest>) {}

  private async withDatabase<T>(work: (database: IDBPDatabase) => Promise<T>): Promise<T> {
    const database = await open(this.settings.databaseName, this.settings.blockedCode);
    try {
      return await work(database);
    } finally {
      database.close();
    }
  }

  async read(): Promise<unknown> {
    return this.withDatabase((database) => database.get(packageStoreName, this.settings.key));
  }

  async commit(candidate: DataPackage<Manifest>): Promise<void> {
    const settings = this.settings;
    const checked = settings.revalidateCandidate ? await settings.validate(candidate) : candidate;
    const firstRead = await this.read();
    let current: DataPackage<Manifest> | null = null;
    if (firstRead !== undefined) {
      if (!hasMembers(firstRead, settings.keepsCheckedAt ? schoolMembers : holidayMembers)) {
        throw new DomainError(settings.writeFailedCode, 'stored');
      }
      current = await this.firstValid([firstRead.active, firstRead.previous]);
    }
    if (current !== null) settings.assertSuccessor(checked.manifest, current.manifest);

    const value: JsonObject = { active: checked, previous: current };
    if (settings.keepsCheckedAt) value.checkedAt = firstRead === undefined ? null : (firstRead as JsonObject).checkedAt;
    await this.withDatabase(async (database) => {
      const transaction = database.transaction(packageStoreName, 'readwrite');
      transaction.done.catch(() => undefined);
      try {
        const secondRead = await transaction.store.get(settings.key);
        if (JSON.stringify(secondRead) !== JSON.stringify(firstRead)) {
          transaction.abort();
        } else {
          await transaction.store.put(value, settings.key);
        }
        await transaction.done;
      } catch {
        throw new DomainError(settings.writeFailedCode);
      }
    });
  }

  async markChecked(instant: string): Promise<void> {
    const settings = this.settings;
    validateInstant(instant, 'checkedAt');
    await this.withDatabase(async (database) => {
      const transaction = database.transaction(packageStoreName, 'readwrite');
      transaction.done.catch(() => undefined);
      try {
        const stored: unknown = await transaction.store.get(settings.key);
        const value = hasMembers(stored, schoolMembers)
          ? { active: stored.active, previous: stored.previous, checkedAt: instant }
          : { active: null, previous: null, checkedAt: instant };
        await transaction.store.put(value, settings.key);
        await transaction.done;
      } catch {
        throw new DomainError(settings.writeFailedCode);
      }
    });
  }

  private async firstValid(candidates: unknown[]): Promise<DataPackage<Manifest> | null> {
    for (const candidate of candidates) {
      if (candidate === null || candidate === undefined) continue;
      try {
        return await this.settings.validate(candidate);
      } catch {
        // a damaged copy: try the next one
      }
    }
    return null;
  }
}

/** Whether the browser has IndexedDB at all. */
export function browserHasIndexedDb(): boolean {
  return typeof indexedDB !== 'undefined' && indexedDB !== null;
}
