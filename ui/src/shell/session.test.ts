import { describe, expect, it, vi } from 'vitest';
import { accessFor, fullPermissions, MALFORMED_PERMISSIONS, readOnlyPermissions, readPermissions } from './permissions';
import { createSessionStore, SESSION_KEY } from './sessionStore';
import { memoryStorage } from './testStorage';

const quiet = { warn: vi.fn() };
const cashier = { id: 'usr_1', name: 'Asha', role: 'Sub Admin', roleId: 'role_cashier' };

describe('permission maps', () => {
  it.each([
    ['an object', { billing: { view: true, create: true } }, { billing: { view: true, create: true } }],
    ['JSON text', '{"reports":{"view":true}}', { reports: { view: true } }],
    ['broken JSON', '{"reports":', readOnlyPermissions],
    ['a JSON list', '[1,2]', readOnlyPermissions],
    ['JSON null', 'null', readOnlyPermissions],
    ['nothing', undefined, readOnlyPermissions],
  ])('%s', (_name, value, expected) => {
    const log = { warn: vi.fn() };
    expect(readPermissions(value, log)).toEqual(expected);
    expect(log.warn).toHaveBeenCalledTimes(expected === readOnlyPermissions ? 1 : 0);
    if (expected === readOnlyPermissions) expect(log.warn).toHaveBeenCalledWith(MALFORMED_PERMISSIONS);
  });

  it('the super admin gets the full map, whatever the role says; no role map gives the read-only one', () => {
    expect(accessFor(true, { billing: { create: false } })).toEqual({ role: 'Super Admin', permissions: fullPermissions });
    expect(accessFor(false)).toEqual({ role: 'Sub Admin', permissions: readOnlyPermissions });
    expect(accessFor(false, null)).toEqual({ role: 'Sub Admin', permissions: readOnlyPermissions });
  });

  // The cashier's role as the back end creates it.
  const cashierRole = { billing: { create: true }, inventory: { edit: true }, urd: { manage: true } };

  it.each<[string, unknown, [string, string, boolean][]]>([
    ['a cashier: its grants on top of what everyone may see', cashierRole, [
      ['billing', 'view', true], ['billing', 'create', true], ['billing', 'delete', false],
      ['inventory', 'edit', true], ['inventory', 'delete', false], ['urd', 'manage', true], ['settings', 'edit', false],
    ]],
    ['the map as JSON text', JSON.stringify(cashierRole), [['billing', 'create', true], ['customers', 'view', true]]],
    ['only true grants', { billing: { delete: 'true', edit: 1 }, reports: true }, [
      ['billing', 'delete', false], ['billing', 'edit', false], ['billing', 'view', true], ['reports', 'view', false],
    ]],
    ['a malformed map: read-only', '{"billing":', [['billing', 'create', false], ['billing', 'view', true]]],
    ['a list: read-only', [1, 2], [['billing', 'create', false]]],
  ])('%s', (_case, role, checks) => {
    const { role: name, permissions } = accessFor(false, role, quiet);
    expect(name).toBe('Sub Admin');
    expect(checks.map(([m, a]) => [m, a, permissions[m]?.[a] === true])).toEqual(checks);
  });
});

describe('session store', () => {
  it('keeps the session in session storage and ends it on the back end at logout', async () => {
    const storage = memoryStorage();
    const endSession = vi.fn(() => Promise.reject(new Error('offline')));
    const store = createSessionStore({ storage, endSession, log: quiet });

    store.login({ ...cashier, permissions: '{"billing":{"view":true}}' }, 'tok-1');
    expect(JSON.parse(storage.getItem(SESSION_KEY)!)).toEqual({
      user: { ...cashier, permissions: { billing: { view: true } } },
      token: 'tok-1',
    });
    // A new window of the same session picks it up again.
    expect(createSessionStore({ storage, endSession, log: quiet }).get().token).toBe('tok-1');

    store.logout();
    expect(endSession).toHaveBeenCalledWith('tok-1');
    expect(store.get()).toEqual({ user: null, token: null });
    expect(storage.getItem(SESSION_KEY)).toBeNull();
    await Promise.resolve(); // the refused logout is swallowed
  });

  it.each([
    ['not JSON', 'garbage'],
    ['no token', JSON.stringify({ user: cashier, token: '' })],
    ['no user', JSON.stringify({ user: null, token: 'tok' })],
  ])('a stored record with %s is no session', (_name, text) => {
    const store = createSessionStore({ storage: memoryStorage({ [SESSION_KEY]: text }), endSession: vi.fn() });
    expect(store.isSignedIn()).toBe(false);
  });

  it('clear forgets without telling the back end; rename keeps the token', () => {
    const storage = memoryStorage();
    const endSession = vi.fn(() => Promise.resolve());
    const store = createSessionStore({ storage, endSession, log: quiet });
    store.login({ ...cashier, permissions: {} }, 'tok');
    store.rename('Asha Rani');
    expect(JSON.parse(storage.getItem(SESSION_KEY)!).user.name).toBe('Asha Rani');
    store.clear();
    expect(endSession).not.toHaveBeenCalled();
    expect(storage.getItem(SESSION_KEY)).toBeNull();
  });

  it.each([
    ['nobody signed in', null, 'billing', 'view', false],
    ['super admin, anything', { role: 'Super Admin', permissions: {} }, 'reports', 'export', true],
    ['granted action', { role: 'Sub Admin', permissions: readOnlyPermissions }, 'billing', 'view', true],
    ['refused action', { role: 'Sub Admin', permissions: readOnlyPermissions }, 'billing', 'delete', false],
    ['unknown module', { role: 'Sub Admin', permissions: readOnlyPermissions }, 'girvi', 'view', false],
  ] as const)('hasPermission: %s', (_name, user, module, action, allowed) => {
    const store = createSessionStore({ storage: memoryStorage(), endSession: vi.fn(), log: quiet });
    if (user) store.login({ ...cashier, ...user }, 'tok');
    expect(store.hasPermission(module, action)).toBe(allowed);
  });
});
