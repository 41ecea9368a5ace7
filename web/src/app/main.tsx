import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { StartView } from './StartView';
import '../styles/app.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <StartView />
    </StrictMode>,
  );
}
