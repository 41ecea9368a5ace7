// The controller's toast: its text, an undo when it has one, and a close button.
import { X } from 'lucide-react';
import { errorMessage, translate } from '../../messages';
import type { AppController } from '../controller/appController';
import type { Toast } from '../controller/appState';

export function ToastView({ toast, app }: { toast: Toast; app: AppController }) {
  const undo = toast.undo;
  return (
    <div className={`toast ${toast.tone}`} role={toast.tone === 'error' ? 'alert' : 'status'}>
      <span>{toast.text}</span>
      {undo !== undefined && (
        <button type="button" className="link-button" onClick={() => void undo().catch((error: unknown) => app.notify(errorMessage(error), 'error'))}>
          {translate('common.undo')}
        </button>
      )}
      <button type="button" className="icon-button" aria-label={translate('common.close')} onClick={() => app.dismissToast()}>
        <X aria-hidden="true" size={18} />
      </button>
    </div>
  );
}
