// The line icon of each route.
import { CalendarCheck, CalendarDays, CircleCheck, NotebookPen, Search, Settings, Trash2 } from 'lucide-react';
import type { RouteIcon as RouteIconName } from '../controller/routes';

const icons = {
  'calendar-days': CalendarDays,
  'calendar-check': CalendarCheck,
  'notebook-pen': NotebookPen,
  'circle-check': CircleCheck,
  search: Search,
  'trash-2': Trash2,
  settings: Settings,
} as const;

export function RouteIcon({ name, size = 20 }: { name: RouteIconName; size?: number }) {
  const Icon = icons[name];
  return <Icon aria-hidden="true" size={size} />;
}
