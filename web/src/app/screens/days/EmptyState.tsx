// A calm box for a list without entries: icon, title, hint and an optional primary action.
import type { ReactNode } from 'react';
import { CalendarDays, Plus } from 'lucide-react';

export interface EmptyStateProps {
  title: string;
  hint?: string;
  action?: string;
  onAction?: () => void;
  compact?: boolean;
  icon?: ReactNode;
  actionIcon?: ReactNode;
}

export function EmptyState({
  title,
  hint,
  action,
  onAction,
  compact = false,
  icon = <CalendarDays size={30} aria-hidden="true" />,
  actionIcon = <Plus size={18} aria-hidden="true" />,
}: EmptyStateProps) {
  return (
    <div className={compact ? 'empty-state compact' : 'empty-state'}>
      <div className="empty-icon">{icon}</div>
      <h2>{title}</h2>
      {hint !== undefined && <p className="muted">{hint}</p>}
      {action !== undefined && onAction !== undefined && (
        <button type="button" className="primary" onClick={onAction}>
          {actionIcon}
          {action}
        </button>
      )}
    </div>
  );
}
