// Mounts the backup tab's cards over a started controller of a fresh page database, styled like
// the application. Files are saved as downloads and opened through the file chooser.
import { createRoot } from 'react-dom/client';
import styles from '../src/styles/app.css?inline';
import backupStyles from '../src/styles/backup.css?inline';
import { AppController } from '../src/app/controller/appController';
import { BackupCards } from '../src/app/screens/transfer/BackupCards';

export async function mountBackupCards(theme: 'light' | 'dark'): Promise<AppController> {
  const style = document.createElement('style');
  style.textContent = styles + backupStyles;
  document.head.append(style);
  document.documentElement.setAttribute('data-theme', theme);
  document.documentElement.lang = 'zh-CN';
  const app = new AppController();
  await app.start();
  const container = document.createElement('main');
  container.className = 'settings-page';
  document.body.append(container);
  createRoot(container).render(<BackupCards controller={app} />);
  return app;
}
