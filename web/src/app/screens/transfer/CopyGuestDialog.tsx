// The accounts tab's question before copying the device's guest records into the account.
import type { AppController } from '../../controller/appController';
import { ModalDialog } from '../../dialogs/ModalDialog';
import { translate } from '../../../messages';
import type { ScreenTask } from './screenTask';

/** Confirming copies under the screen's busy flag and closes once the copy has finished. */
export function CopyGuestDialog({ controller, task, busy, onClose }: { controller: AppController; task: ScreenTask; busy: boolean; onClose: () => void }) {
  const confirm = () => {
    void task.run(() => controller.copyGuest()).finally(onClose);
  };
  return (
    <ModalDialog title={translate('settingsPage.copyGuestConfirm')} onClose={() => (busy ? undefined : onClose())}>
      <div className="dialog-body">
        <p>{translate('settingsPage.copyGuestBody')}</p>
      </div>
      <div className="dialog-actions">
        <button type="button" disabled={busy} onClick={onClose}>
          {translate('common.cancel')}
        </button>
        <button type="button" className="primary" disabled={busy} onClick={confirm}>
          {translate('common.confirm')}
        </button>
      </div>
    </ModalDialog>
  );
}
