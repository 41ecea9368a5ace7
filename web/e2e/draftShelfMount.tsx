// Mounts the drafts shelf alone over a started controller, for the shelf's flow.
import { createRoot } from 'react-dom/client';
import { AppController } from '../src/app/controller/appController';
import { DraftShelf } from '../src/app/continuity/DraftShelf';
import type { EditorDraft } from '../src/app/continuity/drafts';
import { ExperienceStore } from '../src/app/continuity/experienceStore';

export async function mountDraftShelf(drafts: EditorDraft[]): Promise<AppController> {
  const app = new AppController();
  await app.start();
  const store = new ExperienceStore(app.driver, app.repo.workspaceId);
  for (const draft of drafts) await store.saveDraft(draft, null);
  await app.refresh();
  const container = document.createElement('main');
  document.body.append(container);
  createRoot(container).render(<DraftShelf controller={app} />);
  return app;
}
