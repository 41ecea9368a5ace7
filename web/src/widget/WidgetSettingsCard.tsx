// The settings card of the home-screen widget, shown only where the host has one (Android): how
// to add the widget, and whether it shows item titles. Changing the switch republishes at once.
import { LayoutGrid } from 'lucide-react';
import { useId, useState } from 'react';
import '../styles/widget.css';
import { translate } from '../messages/messageCatalogue';
import { setWidgetTitlesShown, widgetTitlesShown } from './widgetTitles';

export interface WidgetSettingsCardProps {
  /** The capability report's platform. */
  readonly platform: string;
  /** The controller: `refreshWidgets` publishes the widget again now. */
  readonly app: { refreshWidgets(): Promise<void> };
}

export function WidgetSettingsCard({ platform, app }: WidgetSettingsCardProps) {
  const titleId = useId();
  const hintId = useId();
  const [shown, setShown] = useState(() => widgetTitlesShown());
  if (platform !== 'android') return null;
  const toggle = () => {
    const next = !shown;
    setWidgetTitlesShown(next);
    setShown(next);
    void app.refreshWidgets();
  };
  return (
    <section className="settings-card widget-card" aria-labelledby={titleId}>
      <h2 id={titleId}>
        <LayoutGrid aria-hidden="true" size={18} /> {translate('widget.settingsTitle')}
      </h2>
      <p className="help">{translate('widget.settingsHint')}</p>
      <label className="switch-line">
        <input type="checkbox" role="switch" checked={shown} onChange={toggle} aria-describedby={hintId} />
        <span>{translate('widget.showTitles')}</span>
      </label>
      <p className="help" id={hintId}>
        {translate('widget.showTitlesHint')}
      </p>
    </section>
  );
}
