import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import loadSettings from '@sql/shop_config/load_settings.sql?raw';
import saveGstConfig from '@sql/shop_config/save_gst_config.sql?raw';
import { invoke } from '../host';
import { dbExecute, dbQuery, setTokenSource, SQL_NULL, toSqlParam, type SqlValue } from './db';

vi.mock('../host', () => ({ invoke: vi.fn() }));
const fakeInvoke = vi.mocked(invoke);

describe('toSqlParam', () => {
  it.each<[SqlValue, string]>([
    [undefined, SQL_NULL],
    [null, SQL_NULL],
    ['', ''],
    ['null', 'null'],
    ['Asha', 'Asha'],
    [0, '0'],
    [-0, '0'],
    [42, '42'],
    [12.5, '12.5'],
    [0.1 + 0.2, '0.30000000000000004'],
    [1e21, '1e+21'],
    [10n, '10'],
    [true, 'true'],
  ])('turns %s into %j', (value, text) => {
    expect(toSqlParam(value)).toBe(text);
  });
});

describe('dbQuery and dbExecute', () => {
  let logged: unknown[][];

  beforeEach(() => {
    fakeInvoke.mockReset();
    logged = [];
    vi.spyOn(console, 'error').mockImplementation((...args: unknown[]) => {
      logged.push(args);
    });
    setTokenSource(() => 'tok-1');
  });
  afterEach(() => {
    vi.restoreAllMocks();
    setTokenSource(() => undefined);
  });

  it('sends the catalogued text unchanged with texts for parameters and answers the rows', async () => {
    const rows = [{ key: 'gst_config', value: '{}' }];
    fakeInvoke.mockResolvedValueOnce(rows);
    await expect(dbQuery(loadSettings)).resolves.toEqual(rows);
    expect(loadSettings.trimEnd()).toBe(
      "SELECT key, value FROM shop_config WHERE key IN ('print_settings', 'gst_config', 'shortcuts', 'credit_config')",
    );

    fakeInvoke.mockResolvedValueOnce(1);
    await expect(dbExecute(saveGstConfig, ['{"a":1}', 3, , null, undefined])).resolves.toBe(1);

    expect(fakeInvoke.mock.calls).toEqual([
      ['db_query', { query: loadSettings, paramsList: [], token: 'tok-1' }],
      [
        'db_execute',
        { query: saveGstConfig, paramsList: ['{"a":1}', '3', SQL_NULL, SQL_NULL, SQL_NULL], token: 'tok-1' },
      ],
    ]);
    expect(logged).toEqual([]);
  });

  it('sends an empty token when nobody is signed in', async () => {
    setTokenSource(() => null);
    fakeInvoke.mockResolvedValueOnce([]);
    await dbQuery(loadSettings, ['x']);
    expect(fakeInvoke).toHaveBeenCalledWith('db_query', { query: loadSettings, paramsList: ['x'], token: '' });
  });

  it.each([
    ['db_query', 'DB Query Error:', () => dbQuery('DELETE FROM users')],
    ['db_execute', 'DB Execute Error:', () => dbExecute('DELETE FROM users')],
  ] as const)('%s: logs the failure and passes the error text on unchanged', async (command, prefix, run) => {
    fakeInvoke.mockRejectedValueOnce('Statement not allowed');
    let caught: unknown;
    try {
      await run();
    } catch (e) {
      caught = e;
    }
    expect(caught).toBe('Statement not allowed');
    expect(fakeInvoke).toHaveBeenCalledWith(command, { query: 'DELETE FROM users', paramsList: [], token: 'tok-1' });
    expect(logged).toEqual([[prefix, 'Statement not allowed']]);
  });
});
