// A calm empty state: an icon, a title, a hint and an optional action.
import type { ReactNode } from 'react';

export interface EmptyStateProps {
  title: string;
  hint?: string;
  icon?: ReactNode;
  action?: { label: string; icon?: ReactNode; onClick: () => void };
  compact?: boolean;
}

export function EmptyState({ title, hint, icon, action, compact = false }: EmptyStateProps) {
  return (
    <div className={compact ? 'empty-state compact' : 'empty-state'}>
      {icon !== undefined && <div className="empty-icon">{icon}</div>}
      <h2>{title}</h2>
      {hint !== undefined && <p className="muted">{hint}</p>}
      {action !== undefined && (
        <button type="button" className="primary" onClick={action.onClick}>
          {action.icon}
          {action.label}
        </button>
      )}
    </div>
  );
}
