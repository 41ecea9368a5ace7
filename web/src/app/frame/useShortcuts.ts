// Installs the frame's keyboard shortcuts on the window while the frame is mounted.
import { useEffect } from 'react';
import type { AppController } from '../controller/appController';
import { modalOpen } from '../dialogs/modalLock';
import { shortcutAction } from './shortcuts';

export function useShortcuts(app: AppController): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = shortcutAction(event, modalOpen());
      if (action === null) return;
      event.preventDefault();
      if (action === 'search') app.navigate('search');
      else app.create();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [app]);
}
