// A link that opens through the system's browser; a failure is reported to the owner.
import type { ReactNode } from 'react';
import { openExternal } from '../../bridge';

export interface ExternalLinkProps {
  href: string;
  children: ReactNode;
  /** Called before each attempt (to clear an earlier failure) with null, and with the error on failure. */
  onResult: (error: unknown) => void;
}

export function ExternalLink({ href, children, onResult }: ExternalLinkProps) {
  const open = (event: React.MouseEvent) => {
    event.preventDefault();
    onResult(null);
    openExternal(href).catch((error: unknown) => onResult(error ?? new Error('open failed')));
  };
  return (
    <a href={href} className="external-link" onClick={open} rel="noreferrer">
      {children}
    </a>
  );
}
