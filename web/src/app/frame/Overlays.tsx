// Stand-ins for the conflict dialog and the account entry until those screens are in place: each opens and closes as the controller says.
import { translate } from '../../messages';
import type { AppController } from '../controller/appController';
import { ModalDialog } from '../dialogs/ModalDialog';
import { EmptyState } from '../screens/days/EmptyState';

export function ConflictStandIn({ count, onClose }: { count: number; onClose: () => void }) {
  return (
    <ModalDialog title={translate('conflicts.title')} onClose={onClose}>
      <div className="dialog-body">
        <p>{translate('conflicts.hint')}</p>
        <p className="warning-text">{translate('conflicts.count_other', { count })}</p>
      </div>
    </ModalDialog>
  );
}

export function AccountEntryStandIn({ app }: { app: AppController }) {
  return (
    <main className="startup account-entry" id="main-content" tabIndex={-1}>
      <img src="./tessavorin.svg" alt="" width={64} height={64} />
      <EmptyState
        title={translate('account.entry')}
        hint={translate('account.localHint')}
        action={translate('account.localUse')}
        onAction={() => void app.useGuest()}
      />
    </main>
  );
}
