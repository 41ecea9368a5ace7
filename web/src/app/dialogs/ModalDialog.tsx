// The one modal dialog of the page: the browser's modal dialog element with focus kept inside,
// Escape left to the owner, the page behind kept from scrolling, and focus given back on close.
import { useEffect, useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { translate } from '../../messages';
import { tabCandidates, wrappedFocus } from './focusTrap';
import { modalLock } from './modalLock';

export interface ModalDialogProps {
  title: string;
  children?: ReactNode;
  onClose: () => void;
  wide?: boolean;
  className?: string;
}

export function ModalDialog({ title, children, onClose, wide = false, className = '' }: ModalDialogProps) {
  const dialogRef = useRef<HTMLDialogElement>(null);
  const closeRef = useRef(onClose);
  const titleId = useId();
  useLayoutEffect(() => {
    closeRef.current = onClose;
  });

  useEffect(() => {
    const dialog = dialogRef.current;
    if (dialog === null) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const release = modalLock.acquire();
    if (!dialog.open) dialog.showModal();
    const onCancel = (event: Event) => {
      event.preventDefault();
      closeRef.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Tab') return;
      const candidates = tabCandidates(dialog);
      const active = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      const next = wrappedFocus(candidates, active, event.shiftKey);
      if (next === null) return;
      event.preventDefault();
      (next === 'dialog' ? dialog : next).focus();
    };
    dialog.addEventListener('cancel', onCancel);
    dialog.addEventListener('keydown', onKeyDown);
    return () => {
      dialog.removeEventListener('cancel', onCancel);
      dialog.removeEventListener('keydown', onKeyDown);
      if (dialog.open) dialog.close();
      release();
      if (opener !== null && opener.isConnected) opener.focus();
    };
  }, []);

  const classes = ['dialog', wide ? 'dialog-wide' : '', className].filter((name) => name !== '').join(' ');
  return (
    <dialog ref={dialogRef} className={classes} aria-labelledby={titleId} tabIndex={-1}>
      <header className="dialog-header">
        <h2 id={titleId}>{title}</h2>
        <button type="button" className="icon-button" aria-label={translate('common.close')} title={translate('common.close')} onClick={() => closeRef.current()}>
          <X aria-hidden="true" size={20} />
        </button>
      </header>
      {children}
    </dialog>
  );
}
