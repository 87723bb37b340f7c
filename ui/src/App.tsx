import { useEffect } from 'react';
import { HashRouter, Navigate, Route, Routes, useLocation, useNavigate } from 'react-router';
import { host, invoke } from './host';
import { MessageBoxHost } from './components/MessageBox';
import { Toasts } from './components/Toasts';
import { scannerBridge } from './lib/scanner/scannerBridge';
import { PrintPreviewHost } from './print/PrintPreviewHost';
import { Frame } from './shell/Frame';
import { focusKindOf, globalKeyAction } from './shell/keyboard';
import { SCREENS } from './shell/screens';
import { sessionStore } from './shell/sessionStore';
import { helpOpen, ShortcutHelpDialog } from './shell/ShortcutHelp';
import { billingHotkey, clearBillInProgress } from './shell/signals';
import { SignInPage } from './shell/SignInPage';
import { handOverFromSplash } from './shell/splashHandover';
import { UnsavedWorkDialog } from './shell/UnsavedWorkDialog';
import { UsbBackupPrompt } from './shell/UsbBackupPrompt';
import { useGuardedNavigate } from './shell/useGuardedNavigate';

let started = false;

/** Once per window: check a restored session with the back end, then hand over from the splash. */
function startOnce() {
  if (started) return;
  started = true;
  // Phones are answered from the start, "locked" until someone signs in.
  scannerBridge.start();
  const { token, user } = sessionStore.get();
  if (token && user) {
    invoke<{ valid?: boolean; name?: string }>('session_check', { token }).then(
      (answer) => {
        if (!answer?.valid) sessionStore.clear();
        else if (answer.name && answer.name !== user.name) sessionStore.rename(answer.name);
      },
      () => {}, // the record stays when the check itself fails
    );
  }
  void handOverFromSplash(host());
}

/** F1, Ctrl+N, Ctrl+I, Ctrl+K and the billing keys, wherever the focus is. */
function GlobalKeys() {
  const location = useLocation();
  const navigate = useNavigate();
  const go = useGuardedNavigate();

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = globalKeyAction(e, location.pathname, focusKindOf(document.activeElement));
      if (!action) return;
      e.preventDefault();
      switch (action.kind) {
        case 'help':
          helpOpen.set(!helpOpen.get());
          break;
        case 'newBill':
          clearBillInProgress.send();
          if (location.pathname !== '/dashboard') navigate('/dashboard');
          break;
        case 'goto':
          void go(action.path);
          break;
        case 'hotkey':
          billingHotkey.send(action.hotkey);
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [location.pathname, navigate, go]);
  return null;
}

export function App() {
  useEffect(startOnce, []);

  return (
    <HashRouter>
      <GlobalKeys />
      <Routes>
        <Route path="/" element={<SignInPage />} />
        <Route element={<Frame />}>
          {SCREENS.map(({ path, screen: Screen }) => (
            <Route key={path} path={path} element={<Screen />} />
          ))}
        </Route>
        <Route path="*" element={<Navigate to="/" replace />} />
      </Routes>
      <UsbBackupPrompt />
      <UnsavedWorkDialog />
      <ShortcutHelpDialog />
      <PrintPreviewHost />
      <MessageBoxHost />
      <Toasts />
    </HashRouter>
  );
}
