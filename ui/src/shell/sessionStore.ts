import { invoke } from '../host';
import { setTokenSource } from '../lib/db';
import { createStore, safeStorage, type KeyValueStorage } from '../lib/store';
import { readPermissions, SUPER_ADMIN, type PermissionMap } from './permissions';

export interface SessionUser {
  id: string;
  name: string;
  role: string;
  roleId: string;
  permissions: PermissionMap;
}

export interface Session {
  user: SessionUser | null;
  token: string | null;
}

export const SESSION_KEY = 'orvenil.session';

export interface SessionStoreDeps {
  storage: KeyValueStorage;
  /** Tells the back end a session ended; failures are of no interest. */
  endSession: (token: string) => Promise<unknown>;
  log?: Pick<Console, 'warn'>;
}

function restore(storage: KeyValueStorage): Session {
  const empty: Session = { user: null, token: null };
  const text = storage.getItem(SESSION_KEY);
  if (!text) return empty;
  try {
    const saved = JSON.parse(text) as Partial<Session> | null;
    if (saved && typeof saved.token === 'string' && saved.token && saved.user && typeof saved.user === 'object') {
      return { user: saved.user, token: saved.token };
    }
  } catch {
    // an unreadable record is no session
  }
  return empty;
}

export function createSessionStore(deps: SessionStoreDeps) {
  const store = createStore<Session>(restore(deps.storage));

  const save = (next: Session) => {
    store.set(next);
    if (next.user && next.token) deps.storage.setItem(SESSION_KEY, JSON.stringify(next));
    else deps.storage.removeItem(SESSION_KEY);
  };

  return {
    ...store,
    /** The sign-in's user; `permissions` may arrive as an object or as JSON text. */
    login(user: Omit<SessionUser, 'permissions'> & { permissions: unknown }, token: string) {
      save({ user: { ...user, permissions: readPermissions(user.permissions, deps.log) }, token });
    },
    logout() {
      const { token } = store.get();
      if (token) deps.endSession(token).catch(() => {});
      save({ user: null, token: null });
    },
    /** Forgets the session without telling the back end (it no longer knows it). */
    clear() {
      save({ user: null, token: null });
    },
    /** Stores the record again with a new display name (the back end's name wins). */
    rename(name: string) {
      const { user, token } = store.get();
      if (user && token) save({ user: { ...user, name }, token });
    },
    isSignedIn() {
      const { user, token } = store.get();
      return Boolean(user && token);
    },
    hasPermission(module: string, action: string): boolean {
      const { user, token } = store.get();
      if (!user || !token) return false;
      if (user.role === SUPER_ADMIN) return true;
      return user.permissions?.[module]?.[action] === true;
    },
  };
}

export type SessionStore = ReturnType<typeof createSessionStore>;

export const sessionStore: SessionStore = createSessionStore({
  storage: safeStorage(() => globalThis.sessionStorage),
  endSession: (token) => invoke('logout', { token }),
});

setTokenSource(() => sessionStore.get().token);
