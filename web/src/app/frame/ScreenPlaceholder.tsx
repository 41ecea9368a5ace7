// The main area of each route until its screen is in place: the route's heading and empty state.
import { CalendarDays, CalendarCheck, CircleCheck, NotebookPen, Search, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import type { RouteId } from '../controller/routes';
import { AppearanceCard } from '../appearance/AppearanceCard';
import { EmptyState } from './EmptyState';

const emptyStates: Readonly<Record<Exclude<RouteId, 'settings'>, { title: string; hint: string; icon: ReactNode }>> = {
  calendar: { title: 'calendar.empty', hint: 'calendar.dateHint', icon: <CalendarDays size={28} /> },
  today: { title: 'app.welcome', hint: 'app.welcomeNote', icon: <CalendarCheck size={28} /> },
  notes: { title: 'app.emptyNote', hint: 'app.emptyNoteHint', icon: <NotebookPen size={28} /> },
  tasks: { title: 'app.emptyTask', hint: 'app.emptyTaskHint', icon: <CircleCheck size={28} /> },
  search: { title: 'app.emptyGeneric', hint: 'app.emptyGenericHint', icon: <Search size={28} /> },
  trash: { title: 'app.emptyTrash', hint: 'app.emptyTrashHint', icon: <Trash2 size={28} /> },
};

export function ScreenPlaceholder({ route, app }: { route: RouteId; app: AppController }) {
  return (
    <div className={`page ${route}-page`}>
      <header className="page-heading">
        <h1>{translate(`navigation.${route}`)}</h1>
      </header>
      {route === 'settings' ? (
        <AppearanceCard controller={app} />
      ) : (
        <EmptyState
          title={translate(emptyStates[route].title)}
          hint={translate(emptyStates[route].hint)}
          icon={emptyStates[route].icon}
          action={route === 'trash' ? undefined : { label: translate('record.create'), onClick: () => app.create() }}
        />
      )}
    </div>
  );
}
