// Mounts the widget settings card, styled like the application, for a given platform, over a
// controller stand-in that counts the republishes the card asks for.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import styles from '../src/styles/app.css?inline';
import calendarStyles from '../src/styles/calendars.css?inline';
import widgetStyles from '../src/styles/widget.css?inline';
import '../src/messages';
import { WidgetSettingsCard } from '../src/widget/WidgetSettingsCard';

export interface MountedWidgetCard {
  refreshes: number;
}

export function mountWidgetCard(platform: string, theme: 'light' | 'dark'): MountedWidgetCard {
  const style = document.createElement('style');
  style.textContent = styles + calendarStyles + widgetStyles;
  document.head.append(style);
  document.documentElement.setAttribute('data-theme', theme);
  document.documentElement.lang = 'zh-CN';
  const mounted: MountedWidgetCard = { refreshes: 0 };
  const app = {
    refreshWidgets: async () => {
      mounted.refreshes += 1;
    },
  };
  const main = document.createElement('main');
  document.body.append(main);
  const root = createRoot(main);
  // Rendered at once, so the flow sees the card (or its absence) as soon as this returns.
  flushSync(() => root.render(<WidgetSettingsCard platform={platform} app={app} />));
  return mounted;
}
