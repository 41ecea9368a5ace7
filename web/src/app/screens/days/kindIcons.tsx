// The icon of each record kind, drawn in the kind's colour.
import { CalendarDays, Check, Flag, NotebookPen, type LucideIcon } from 'lucide-react';
import type { RecordKind } from '../../../record';

export const kindIcons: Readonly<Record<RecordKind, LucideIcon>> = Object.freeze({
  event: CalendarDays,
  note: NotebookPen,
  task: Check,
  milestone: Flag,
});

export function KindIcon({ kind, size }: { kind: RecordKind; size: number }) {
  const Icon = kindIcons[kind];
  return <Icon className={`kind-icon kind-${kind}`} size={size} aria-hidden="true" />;
}
