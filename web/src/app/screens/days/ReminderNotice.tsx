// The notice of a failed reminder plan, with a retry that waits for the plan to settle.
import { useState } from 'react';
import { translate } from '../../../messages';
import { useScreenApp } from '../screenApp';

export function ReminderNotice() {
  const { state, app } = useScreenApp();
  const [retrying, setRetrying] = useState(false);
  if (state.reminderError === null) return null;
  const retry = () => {
    setRetrying(true);
    void app.retryReminders().finally(() => setRetrying(false));
  };
  return (
    <div className="reminder-notice" role="status">
      <span>{state.reminderError}</span>
      <button type="button" className="small" disabled={retrying} onClick={retry}>
        {translate('common.retry')}
      </button>
    </div>
  );
}
