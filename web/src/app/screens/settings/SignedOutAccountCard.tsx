// The accounts tab while nobody is signed in: the account card with sign-in, registration and,
// outside the guest workspace, the way back to it.
import { useId } from 'react';
import { GUEST_WORKSPACE_ID } from '../../../account/accountRegistry';
import { translate } from '../../../messages';
import { useScreenApp } from '../screenApp';

export function SignedOutAccountCard({ disabled, onUseGuest }: { disabled: boolean; onUseGuest: () => void }) {
  const id = useId();
  const { state, app } = useScreenApp();
  return (
    <section className="settings-card account-settings" aria-labelledby={`${id}-title`}>
      <h2 id={`${id}-title`}>{translate('settingsPage.account')}</h2>
      <p className="help">{translate('settingsPage.accountHint')}</p>
      {state.sessionExpired && (
        <p className="notice" role="status">
          {translate('account.expired')}
        </p>
      )}
      <div className="button-row">
        <button type="button" className="primary" disabled={disabled} onClick={() => app.openAccount()}>
          {translate('settingsPage.login')}
        </button>
        <button type="button" disabled={disabled} onClick={() => app.openAccount('register')}>
          {translate('settingsPage.register')}
        </button>
        {app.repo.workspaceId !== GUEST_WORKSPACE_ID && (
          <button type="button" disabled={disabled} onClick={onUseGuest}>
            {translate('settingsPage.switchGuest')}
          </button>
        )}
      </div>
    </section>
  );
}
