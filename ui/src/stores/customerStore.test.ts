import deleteSql from '@sql/customers/delete.sql?raw';
import insertSql from '@sql/customers/insert.sql?raw';
import listSql from '@sql/customers/list.sql?raw';
import updateAdvanceSql from '@sql/customers/update_advance.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import { describe, expect, it } from 'vitest';
import { customerValues, newCustomerForm } from '../lib/customerChecks';
import type { Row, SqlValue } from '../lib/db';
import { createCustomerStore } from './customerStore';

/** A stand-in for the back end: answers the list from `rows`, records every write. */
function fakeBackEnd(rows: Row[]) {
  const writes: { sql: string; params: readonly SqlValue[] }[] = [];
  const toasts: string[] = [];
  const fake = {
    rows,
    writes,
    toasts,
    failList: null as string | null,
    failWrite: null as string | null,
    changes: 1,
  };
  const store = createCustomerStore({
    query: async (sql) => {
      expect(sql).toBe(listSql);
      if (fake.failList) throw new Error(fake.failList);
      return fake.rows;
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

describe('the customer list', () => {
  it('loads the rows with their additions and keeps the last good list when a load fails', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha', { advance_balance: '500' }), row('c2', 'Ravi', { tier: null })]);
    await store.fetchCustomers();
    expect(store.get()).toMatchObject({ isLoading: false, error: null });
    expect(store.get().customers.map((c) => [c.id, c.customer_type, c.advance_balance])).toEqual([
      ['c1', 'Walk-in', 500],
      ['c2', 'Retail', 0],
    ]);

    fake.failList = 'database is locked';
    await store.fetchCustomers();
    expect(store.get()).toMatchObject({ isLoading: false, error: 'database is locked' });
    expect(store.get().customers).toHaveLength(2);

    fake.failList = null;
    await store.fetchCustomers();
    expect(store.get().error).toBeNull();
  });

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

  it.each([
    [2500, 2500],
    [-300, 0],
    [Number.NaN, 0],
  ])('sets an advance of %d as %d, in the table and in the list', async (amount, stored) => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha', { advance_balance: 100 }), row('c2', 'Ravi', { advance_balance: 7 })]);
    await store.fetchCustomers();
    expect(await store.updateCustomerAdvance('c1', amount)).toBe(true);
    expect(fake.writes).toEqual([{ sql: updateAdvanceSql, params: [stored, 'c1'] }]);
    expect(store.get().customers.map((c) => c.advance_balance)).toEqual([stored, 7]);
  });

  it('drops a deleted customer; a refused delete keeps them without a toast, a failure toasts', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha'), row('c2', 'Ravi')]);
    await store.fetchCustomers();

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
