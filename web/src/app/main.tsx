// The main script. Its imports are evaluated in this order before anything renders: the build
// configuration (a misconfigured build throws here and the page does not start), the message
// catalogue, and the one controller over the workspace store.
import './pageConfig';
import '../messages';
import { app } from './controller/instance';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { StartView } from './StartView';
import '../styles/app.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <StartView app={app} />
    </StrictMode>,
  );
}
