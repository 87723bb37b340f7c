import byIdSql from '@sql/customers/by_id.sql?raw';
import deleteSql from '@sql/customers/delete.sql?raw';
import byNameSql from '@sql/customers/directory_by_name.sql?raw';
import byNewestSql from '@sql/customers/directory_by_newest.sql?raw';
import byPointsSql from '@sql/customers/directory_by_points.sql?raw';
import countSql from '@sql/customers/directory_count.sql?raw';
import insertSql from '@sql/customers/insert.sql?raw';
import pageSql from '@sql/customers/page.sql?raw';
import sameKeysSql from '@sql/customers/same_keys.sql?raw';
import searchSql from '@sql/customers/search.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import { describe, expect, it } from 'vitest';
import { customerValues, newCustomerForm } from '../lib/customerChecks';
import type { Row, SqlValue } from '../lib/db';
import { createCustomerStore, KEPT } from './customerStore';

/**
 * A stand-in for the back end: answers the read by id from `rows`, and every other read with
 * `answer` (what the statement would give is the back end's to test); records every read and write.
 */
function fakeBackEnd(rows: Row[]) {
  const writes: { sql: string; params: readonly SqlValue[] }[] = [];
  const reads: { sql: string; params: readonly SqlValue[] }[] = [];
  const toasts: string[] = [];
  const fake = {
    rows,
    writes,
    reads,
    toasts,
    answer: [] as Row[],
    failRead: null as string | null,
    failWrite: null as string | null,
    changes: 1,
  };
  const store = createCustomerStore({
    query: async (sql, params = []) => {
      reads.push({ sql, params });
      if (fake.failRead) throw new Error(fake.failRead);
      if (sql === byIdSql) return fake.rows.filter((r) => r.id === params[0]);
      return fake.answer;
    },
    execute: async (sql, params = []) => {
      writes.push({ sql, params });
      if (fake.failWrite) throw new Error(fake.failWrite);
      return fake.changes;
    },
    notifyError: (m) => toasts.push(m),
    now: () => 1700000000000,
  });
  return { fake, store };
}

const row = (id: string, name: string, extra: Row = {}): Row => ({ id, name, phone: '', tier: 'Walk-in', ...extra });

describe('asking the back end', () => {
  it.each<[string, string, string, readonly SqlValue[]]>([
    ['words', '  Asha   RAO ', searchSql, ['Asha RAO', 30]],
    ['a phone', '98765', searchSql, ['98765', 30]],
    ['blank text: the first customers in name order', '   ', pageSql, ['', '', 30]],
  ])('searches %s with the statement made for it', async (_what, text, sql, params) => {
    const { fake, store } = fakeBackEnd([]);
    fake.answer = [row('c1', 'Asha Rao', { advance_balance: '500' })];
    expect(await store.search(text, 30)).toMatchObject([{ id: 'c1', customer_type: 'Walk-in', advance_balance: 500 }]);
    expect(fake.reads).toEqual([{ sql, params }]);
  });

  it.each([
    ['name', byNameSql],
    ['points', byPointsSql],
    ['newest', byNewestSql],
  ] as const)('reads a directory page in %s order with the filters, the page size and where it starts', async (sort, sql) => {
    const { fake, store } = fakeBackEnd([]);
    fake.answer = [row('c1', 'Asha')];
    await store.directoryPage({ search: ' asha ', type: 'platinum', minPoints: '40', sort }, 200, 100);
    await store.directoryPage({ search: '', type: '', minPoints: ' ', sort }, 0, 100);
    expect(fake.reads).toEqual([
      { sql, params: ['asha', 'platinum', '40', 100, 200] },
      { sql, params: ['', '', null, 100, 0] }, // blank least points: no limit
    ]);
  });

  it('counts with the same filters, and reads 0 from no answer', async () => {
    const { fake, store } = fakeBackEnd([]);
    fake.answer = [{ n: 1234 }];
    expect(await store.directoryCount({ search: 'ra', type: 'VIP', minPoints: '' })).toBe(1234);
    fake.answer = [];
    expect(await store.directoryCount({ search: '', type: '', minPoints: '' })).toBe(0);
    expect(fake.reads.map((r) => [r.sql, r.params])).toEqual([
      [countSql, ['ra', 'VIP', null]],
      [countSql, ['', '', null]],
    ]);
  });

  it('asks who else holds a phone, PAN or GSTIN, compared trimmed and in upper case', async () => {
    const { fake, store } = fakeBackEnd([]);
    fake.answer = [row('c2', 'Ravi', { phone: '9876543210' })];
    const values = customerValues({ ...newCustomerForm('asha'), phone: ' 9876543210 ', pan: 'abcde1234f', gstin: '' });
    expect((await store.sameKeys(values, 'c1')).map((c) => c.id)).toEqual(['c2']);
    await store.sameKeys(values);
    expect(fake.reads.map((r) => [r.sql, r.params])).toEqual([
      [sameKeysSql, ['9876543210', 'ABCDE1234F', '', 'c1']],
      [sameKeysSql, ['9876543210', 'ABCDE1234F', '', '']],
    ]);
  });
});

describe('customers kept by id', () => {
  it('keeps a customer read, replaces the copy on a new read and forgets one that is gone', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha')]);
    await store.load('c1');
    expect(store.find('c1')?.name).toBe('Asha');
    fake.rows = [row('c1', 'Asha Rao')];
    await store.reloadCustomer('c1');
    expect(store.get().customers.map((c) => c.name)).toEqual(['Asha Rao']);
    fake.rows = [];
    await store.reloadCustomer('c1');
    expect(store.find('c1')).toBeUndefined();
  });

  it('records a failed read again without throwing', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha')]);
    fake.failRead = 'database is locked';
    await store.reloadCustomer('c1');
    expect(store.get().error).toBe('database is locked');
  });

  it(`keeps the ${KEPT} read last`, async () => {
    const { fake, store } = fakeBackEnd([]);
    fake.rows = Array.from({ length: KEPT + 5 }, (_, i) => row(`c${i}`, `Customer ${i}`));
    for (const r of fake.rows) await store.load(String(r.id));
    expect(store.get().customers).toHaveLength(KEPT);
    expect(store.find('c4')).toBeUndefined();
    expect(store.find('c5')?.name).toBe('Customer 5');
    store.remember(store.find('c5')!); // picked again: now the newest
    expect(store.get().customers.at(-1)?.id).toBe('c5');
  });

  it('counts every add, edit and delete that went through, so lists read again', async () => {
    const { fake, store } = fakeBackEnd([row('cust_1700000000000', 'Meena'), row('c1', 'Asha')]);
    await store.addCustomer(customerValues(newCustomerForm('meena')));
    await store.editCustomer('c1', customerValues(newCustomerForm('asha')));
    await store.deleteCustomer('c1');
    expect(store.get().changes).toBe(3);
    fake.failWrite = 'disk I/O error';
    await store.editCustomer('c1', customerValues(newCustomerForm('asha')));
    fake.failWrite = null;
    fake.changes = 0;
    await store.deleteCustomer('c1');
    expect(store.get().changes).toBe(3);
  });
});

describe('writing customers', () => {
  it('inserts with a time-based id and the values in column order, then reloads', async () => {
    const { fake, store } = fakeBackEnd([]);
    const values = customerValues({ ...newCustomerForm('ramesh kumar'), phone: '9876543210', state: 'Gujarat', dob: '1990-01-31' });
    fake.rows = [row('cust_1700000000000', 'Ramesh Kumar')];
    expect(await store.addCustomer(values)).toBe('cust_1700000000000');
    expect(fake.writes).toEqual([
      {
        sql: insertSql,
        params: ['cust_1700000000000', 'Ramesh Kumar', '9876543210', null, null, null, null, null, 'Walk-in', null, 'Gujarat', '1990-01-31'],
      },
    ]);
    expect(store.get().customers.map((c) => c.name)).toEqual(['Ramesh Kumar']);
  });

  it('updates by id with the id last', async () => {
    const { fake, store } = fakeBackEnd([]);
    const values = customerValues({ ...newCustomerForm('asha'), customerType: 'Wholesale', pan: 'abcde1234f' });
    expect(await store.editCustomer('c9', values)).toBe(true);
    expect(fake.writes[0]).toEqual({
      sql: updateSql,
      params: ['Asha', '', null, null, null, 'ABCDE1234F', null, 'Wholesale', null, null, null, 'c9'],
    });
  });

  it.each([
    ['add', (s: ReturnType<typeof fakeBackEnd>['store']) => s.addCustomer(customerValues(newCustomerForm('x')))],
    ['edit', (s: ReturnType<typeof fakeBackEnd>['store']) => s.editCustomer('c1', customerValues(newCustomerForm('x')))],
  ])('a failed %s answers false and records the reason', async (_what, save) => {
    const { fake, store } = fakeBackEnd([]);
    fake.failWrite = 'PERMISSION_DENIED: Your role does not allow this.';
    expect(await save(store)).toBe(false);
    expect(store.get().error).toBe('PERMISSION_DENIED: Your role does not allow this.');
  });

  it('drops a deleted customer; a refused delete keeps them without a toast, a failure toasts', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha'), row('c2', 'Ravi')]);
    await store.load('c1');
    await store.load('c2');

    fake.changes = 0; // something refers to the customer
    expect(await store.deleteCustomer('c1')).toBe(false);
    expect(store.get().customers).toHaveLength(2);
    expect(fake.toasts).toEqual([]);

    fake.failWrite = 'disk I/O error';
    expect(await store.deleteCustomer('c1')).toBe(false);
    expect(fake.toasts).toEqual(['Could not save customer: disk I/O error']);

    fake.failWrite = null;
    fake.changes = 1;
    expect(await store.deleteCustomer('c1')).toBe(true);
    expect(store.get().customers.map((c) => c.id)).toEqual(['c2']);
    expect(fake.writes.map((w) => [w.sql, w.params])).toEqual([
      [deleteSql, ['c1']],
      [deleteSql, ['c1']],
      [deleteSql, ['c1']],
    ]);
  });
});
