import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { installInputGuards } from './shell/keyboard';
import { ErrorBoundary } from './shell/ErrorView';
import { navigationGuard } from './shell/navigationGuard';
import { openPrintPreview } from './print/printPreview';
import './styles.css';

installInputGuards();

// Handles for end-to-end tests: a screen with unsaved work, the print dialog of a stored bill.
Object.defineProperty(window, '__orvenilShell', { value: Object.freeze({ navigationGuard, openPrintPreview }) });

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ErrorBoundary>
      <App />
    </ErrorBoundary>
  </StrictMode>,
);
