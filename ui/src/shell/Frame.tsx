import { LogOut } from 'lucide-react';
import { Suspense, useEffect } from 'react';
import { Navigate, NavLink, Outlet, useLocation, useNavigate } from 'react-router';
import { useStore } from '../lib/store';
import { initials } from '../lib/text';
import { BusinessProfilePrompt } from './BusinessProfilePrompt';
import { focusKindOf, frameKeyAction } from './keyboard';
import { scannerBridge } from '../lib/scanner/scannerBridge';
import { navigationGuard } from './navigationGuard';
import { PairingPrompt } from './PairingPrompt';
import { SCREENS, ProductIcon } from './screens';
import { sessionStore } from './sessionStore';
import { settingsStore } from './settingsStore';
import { billingHotkey, focusCustomerField } from './signals';
import { addressPath, useGuardedNavigate } from './useGuardedNavigate';

const FOCUS_CUSTOMER_DELAY_MS = 100;

/** The signed-in frame: the side menu and the screen of the current path. */
export function Frame() {
  const session = useStore(sessionStore);
  const { shortcuts } = useStore(settingsStore);
  const location = useLocation();
  const navigate = useNavigate();
  const go = useGuardedNavigate();

  // The shortcut letters live in the shop settings, readable once signed in.
  useEffect(() => {
    if (session.token) void settingsStore.loadSettings();
  }, [session.token]);

  // A phone may switch screens; the scanner has dealt with unsaved work first.
  useEffect(() => {
    scannerBridge.setNavigator((path) => navigate(path));
    return () => scannerBridge.setNavigator(null);
  }, [navigate]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // A letter pressed on a dialog's button belongs to the dialog, not to the menu behind it.
      if (document.querySelector('[role="dialog"][aria-modal="true"]')) return;
      const action = frameKeyAction(e, shortcuts, focusKindOf(document.activeElement));
      if (!action) return;
      e.preventDefault();
      if (action === 'newBill') {
        // The address, not the screen still drawn: the desk may still be on screen while the
        // next screen's code loads, and N must then go back to it rather than start a bill there.
        if (addressPath(window.location.hash, location.pathname) === '/dashboard') billingHotkey.send('N');
        else
          void go('/dashboard').then((moved) => {
            if (moved) setTimeout(() => focusCustomerField.send(), FOCUS_CUSTOMER_DELAY_MS);
          });
      } else {
        void go(action === 'dayBook' ? '/daybook' : '/credit-payments');
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [shortcuts, location.pathname, go]);

  if (!session.token || !session.user) return <Navigate to="/" replace />;

  const logout = async () => {
    if (!(await navigationGuard.canLeave())) return;
    sessionStore.logout();
    navigate('/');
  };

  return (
    <div className="flex h-full">
      <nav aria-label="Main menu" className="flex w-52 shrink-0 flex-col bg-slate-900 text-slate-300 2xl:w-60">
        <div className="flex items-center gap-2.5 px-5 py-4">
          <ProductIcon className="text-gold-400" size={22} aria-hidden />
          <span className="text-lg font-semibold tracking-wide text-white">Orvenil</span>
        </div>
        <ul className="flex-1 space-y-0.5 overflow-y-auto px-3">
          {SCREENS.map(({ path, label, icon: Icon }) => (
            <li key={path}>
              <NavLink
                to={path}
                onClick={(e) => {
                  e.preventDefault();
                  void go(path);
                }}
                className={({ isActive }) =>
                  `flex items-center gap-3 rounded-lg px-3 py-1.5 text-sm transition-colors ${
                    isActive ? 'bg-gold-500/15 font-medium text-gold-300' : 'hover:bg-slate-800 hover:text-white'
                  }`
                }
              >
                <Icon size={17} aria-hidden />
                {label}
              </NavLink>
            </li>
          ))}
        </ul>
        <div className="border-t border-slate-800 p-3">
          <div className="mb-2 flex items-center gap-2.5 px-2">
            <span className="flex h-8 w-8 items-center justify-center rounded-full bg-gold-500/20 text-xs font-semibold text-gold-300">
              {initials(session.user.name)}
            </span>
            <div className="min-w-0">
              <p className="truncate text-sm text-white">{session.user.name}</p>
              <p className="text-xs text-slate-400">{session.user.role}</p>
            </div>
          </div>
          <button
            type="button"
            onClick={() => void logout()}
            className="flex w-full items-center gap-3 rounded-lg px-3 py-2 text-sm hover:bg-slate-800 hover:text-white"
          >
            <LogOut size={17} aria-hidden />
            Logout
          </button>
        </div>
      </nav>
      <BusinessProfilePrompt />
      <PairingPrompt />
      <main className="min-w-0 flex-1 overflow-auto p-5 2xl:p-8">
        <Suspense fallback={<p className="text-slate-500">Loading module...</p>}>
          <Outlet />
        </Suspense>
      </main>
    </div>
  );
}
