import { safeStorage, type KeyValueStorage } from '../lib/store';

export interface RecentUser {
  employeeId: string;
  name: string;
}

export const RECENT_USERS_KEY = 'orvenil.recentUsers';
export const MAX_RECENT_USERS = 8;

const defaultStorage = safeStorage(() => globalThis.localStorage);

/** The stored list, newest first; bad entries dropped, anything unreadable an empty list. */
export function readRecentUsers(storage: KeyValueStorage = defaultStorage): RecentUser[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(RECENT_USERS_KEY) ?? '');
    if (!Array.isArray(parsed)) return [];
    return parsed
      .filter(
        (u): u is RecentUser =>
          !!u && typeof u === 'object' && typeof u.employeeId === 'string' && !!u.employeeId &&
          typeof u.name === 'string' && !!u.name,
      )
      .slice(0, MAX_RECENT_USERS)
      .map(({ employeeId, name }) => ({ employeeId, name }));
  } catch {
    return [];
  }
}

/** The list with this user first; the same ID in any letter case appears once, in its new form. */
export function withRecentUser(list: RecentUser[], employeeId: string, name: string): RecentUser[] {
  const id = employeeId.trim();
  if (!id || !name) return list;
  const key = id.toLowerCase();
  return [{ employeeId: id, name }, ...list.filter((u) => u.employeeId.toLowerCase() !== key)].slice(
    0,
    MAX_RECENT_USERS,
  );
}

export function rememberRecentUser(employeeId: string, name: string, storage: KeyValueStorage = defaultStorage) {
  const next = withRecentUser(readRecentUsers(storage), employeeId, name);
  storage.setItem(RECENT_USERS_KEY, JSON.stringify(next));
  return next;
}

/** Removes the entry with exactly this employee ID. */
export function forgetRecentUser(employeeId: string, storage: KeyValueStorage = defaultStorage) {
  const next = readRecentUsers(storage).filter((u) => u.employeeId !== employeeId);
  storage.setItem(RECENT_USERS_KEY, JSON.stringify(next));
  return next;
}
