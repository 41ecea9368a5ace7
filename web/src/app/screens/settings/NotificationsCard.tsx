// The general tab's notifications card: what the reminder status says, the planning error with
// its retry, and the button that asks for permission while it can still be asked.
import { useId } from 'react';
import { Bell } from 'lucide-react';
import { translate } from '../../../messages';
import { notificationCard } from '../../../reminders/notificationCard';
import { ReminderNotice } from '../days/ReminderNotice';
import { useScreenApp } from '../screenApp';

export function NotificationsCard({ disabled, onAllow }: { disabled: boolean; onAllow: () => void }) {
  const id = useId();
  const { state } = useScreenApp();
  const card = notificationCard(state.reminders, state.reminderOverflow, state.capabilities.platform);
  return (
    <section className="settings-card notification-settings" aria-labelledby={`${id}-title`}>
      <h2 id={`${id}-title`} className="card-title">
        <Bell aria-hidden="true" size={20} />
        {translate('settingsPage.notifications')}
      </h2>
      <p className="help">{translate(card.hintKey)}</p>
      <ReminderNotice />
      <div className="notification-status">
        <strong>{translate(card.titleKey)}</strong>
        {card.lines.map((line) => (
          <p key={line.key}>{line.count === undefined ? translate(line.key) : translate(line.key, { count: line.count })}</p>
        ))}
      </div>
      {card.canAsk && (
        <div className="button-row">
          <button type="button" className="primary" disabled={disabled} onClick={onAllow}>
            {translate('settingsPage.allowNotifications')}
          </button>
        </div>
      )}
    </section>
  );
}
