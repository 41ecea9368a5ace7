// A link to one route: an anchor to its hash, marked when it is the current route.
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import { routeHash, type NavigationEntry, type RouteId } from '../controller/routes';
import { RouteIcon } from './routeIcon';

export interface NavigationLinkProps {
  entry: NavigationEntry;
  current: RouteId;
  app: AppController;
  /** Icon only, named by the route's label. */
  iconOnly?: boolean;
  className?: string;
}

export function NavigationLink({ entry, current, app, iconOnly = false, className = '' }: NavigationLinkProps) {
  const active = entry.id === current;
  const label = translate(entry.label);
  const classes = [className, active ? 'active' : ''].filter((name) => name !== '').join(' ');
  return (
    <a
      href={routeHash(entry.id)}
      className={classes || undefined}
      aria-current={active ? 'page' : undefined}
      aria-label={iconOnly ? label : undefined}
      title={iconOnly ? label : undefined}
      onClick={entry.id === 'today' ? () => app.navigate('today') : undefined}
    >
      <RouteIcon name={entry.icon} />
      {!iconOnly && <span>{label}</span>}
    </a>
  );
}
