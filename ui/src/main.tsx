import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { installInputGuards } from './shell/keyboard';
import { ErrorBoundary } from './shell/ErrorView';
import { navigationGuard } from './shell/navigationGuard';
import './styles.css';

installInputGuards();

// A handle for end-to-end tests that play a screen with unsaved work.
Object.defineProperty(window, '__orvenilShell', { value: Object.freeze({ navigationGuard }) });

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <App />
    </ErrorBoundary>
  </StrictMode>,
);
