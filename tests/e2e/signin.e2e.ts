import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ipcCall, repoRoot, startServer, type Server } from './support';

let server: Server;
beforeAll(async () => {
  server = await startServer(['--fake-fingerprint', 'verify']);
});
afterAll(async () => {
  await server?.stop();
});

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);

const sqlFile = (name: string) => readFileSync(join(repoRoot, 'sql', name), 'utf8');

describe('first run, sign-in and the statement catalogue over the bridge', () => {
  it('sets up the super admin, signs in, reads through the catalogue and signs out', async () => {
    expect(await call('setup_status', {})).toEqual({ ok: true, value: { needsSetup: true } });
    expect(await call('setup_super_admin', { employeeId: ' OWNER ', name: 'Meera', pin: '2580' })).toEqual({
      ok: true,
      value: 'Super Admin created',
    });
    expect((await call('setup_status', {})).value).toEqual({ needsSetup: false });
    expect((await call('setup_super_admin', { employeeId: 'X', name: 'X', pin: '1111' })).error).toBe(
      'Setup has already been completed on this computer.',
    );

    // A wrong PIN and an unknown ID are told apart by nothing.
    expect((await call('login', { employeeId: 'OWNER', pin: '0000' })).value.message).toBe('Employee ID or PIN is not right.');
    expect((await call('login', { employeeId: 'NOBODY', pin: '2580' })).value.message).toBe('Employee ID or PIN is not right.');
    const login = (await call('login', { employeeId: 'OWNER', pin: '2580' })).value;
    expect(login).toMatchObject({ success: true, name: 'Meera', role_id: 'admin', is_super_admin: true, message: 'Login successful' });
    const token: string = login.token;
    expect(token).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);

    expect((await call('session_check', { token })).value).toEqual({
      valid: true,
      user_id: login.user_id,
      name: 'Meera',
      role_id: 'admin',
      is_super_admin: true,
    });

    const users = await call('db_query', { token, query: sqlFile('users/list.sql'), paramsList: [] });
    expect(users.ok).toBe(true);
    expect(users.value).toHaveLength(1);
    expect(users.value[0].employee_id).toBe('OWNER');

    expect(await call('db_query', { token, query: 'DELETE FROM users', paramsList: [] })).toEqual({
      ok: false,
      error: 'Statement not allowed',
    });
    expect(await call('db_execute', { token: 'not-a-session', query: sqlFile('users/list.sql'), paramsList: [] })).toEqual({
      ok: false,
      error: 'Unauthorized',
    });
    expect((await call('db_query', { token, query: sqlFile('users/list.sql'), paramsList: [] })).value).toHaveLength(1);

    expect((await call('logout', { token })).value).toBe(true);
    expect((await call('session_check', { token })).value).toEqual({ valid: false });

    const stored = spawnSync('sqlite3', [join(server.dataDir, 'orvenil.db'), 'SELECT pin_hash FROM users'], {
      encoding: 'utf8',
    });
    expect(stored.stdout.trim()).toMatch(/^\$2b\$12\$.{53}$/);
  });

  it('signs in with the pretend fingerprint reader once enrolled', async () => {
    const login = (await call('login', { employeeId: 'OWNER', pin: '2580' })).value;
    expect((await call('biometric_status', {})).value).toMatchObject({ available: true, reason: '', label: 'Fingerprint' });
    expect((await call('biometric_unlock', { userId: login.user_id })).value.message).toBe(
      'No fingerprint is enrolled for this user on this computer account.',
    );
    expect((await call('biometric_enroll', { token: login.token, userId: login.user_id })).value).toBe(
      'Fingerprint login enabled for Meera',
    );
    const unlocked = (await call('biometric_unlock', { userId: login.user_id })).value;
    expect(unlocked).toMatchObject({ success: true, message: 'Fingerprint verified', name: 'Meera' });
    expect((await call('session_check', { token: unlocked.token })).value.valid).toBe(true);
  });
});
