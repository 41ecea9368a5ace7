// Zone identity by the embedded release's names, not by the engine's: JavaScriptCore keeps
// "PRC" and "Asia/Chongqing" as written while V8 canonicalises them, so asking the engine
// would give different answers in the window and in the tests.
import { ZONE_IDS, ZONE_LINKS } from './zoneAliases';

let canonicalByName: Map<string, string> | null = null;

function table(): Map<string, string> {
  if (canonicalByName === null) {
    const built = new Map<string, string>();
    for (const id of ZONE_IDS) built.set(id.toLowerCase(), id);
    for (const [name, id] of ZONE_LINKS) built.set(name.toLowerCase(), id);
    canonicalByName = built;
  }
  return canonicalByName;
}

/** The zone id a name stands for in the embedded release (names match without regard to case); an unknown name as written. */
export function canonicalZoneName(zone: string): string {
  return table().get(zone.toLowerCase()) ?? zone;
}

/** True when two zone names stand for the same zone of the embedded release. */
export function sameZone(first: string, second: string): boolean {
  return canonicalZoneName(first) === canonicalZoneName(second);
}
