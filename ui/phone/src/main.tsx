import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../src/styles.css';
import { browserDeps } from './browser';
import { PhoneApp } from './logic/phoneApp';
import { App } from './ui/App';

const app = new PhoneApp(browserDeps());

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') app.wake();
});
window.addEventListener('online', () => app.wake());

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App app={app} />
  </StrictMode>,
);
void app.start();
