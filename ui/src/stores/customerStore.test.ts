import byIdSql from '@sql/customers/by_id.sql?raw';
import deleteSql from '@sql/customers/delete.sql?raw';
import insertSql from '@sql/customers/insert.sql?raw';
import pageSql from '@sql/customers/page.sql?raw';
import searchSql from '@sql/customers/search.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import { describe, expect, it } from 'vitest';
import { customerValues, newCustomerForm } from '../lib/customerChecks';
import type { Row, SqlValue } from '../lib/db';
import { createCustomerStore, FIRST_PAGE, NEXT_PAGE, placeOf, type CustomerState } from './customerStore';

/**
 * A stand-in for the back end: answers the paged list, the search and the read by id from
 * `rows` as SQLite would (name, then id order), records every read and write.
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
    failList: null as string | null,
    /** Fail the list read once this many pages have been answered. */
    failAfterPages: Infinity,
    failWrite: null as string | null,
    changes: 1,
  };
  const key = (r: Row) => [String(r.name), String(r.id)] as const;
  const after = (r: Row, name: SqlValue, id: SqlValue) => {
    const [n, i] = key(r);
    return n > String(name) || (n === String(name) && i > String(id));
  };
  const sorted = () => [...fake.rows].sort((a, b) => (after(a, ...key(b)) ? 1 : after(b, ...key(a)) ? -1 : 0));
  let pages = 0;
  const store = createCustomerStore({
    query: async (sql, params = []) => {
      reads.push({ sql, params });
      if (sql === byIdSql) return fake.rows.filter((r) => r.id === params[0]);
      if (sql === searchSql) {
        const needle = String(params[0]);
        const found = sorted().filter((r) => String(r.name).toLowerCase().includes(needle) || String(r.phone).includes(needle));
        return found.slice(0, Number(params[1]));
      }
      expect(sql).toBe(pageSql);
      if (fake.failList) throw new Error(fake.failList);
      if (pages++ >= fake.failAfterPages) throw new Error('database is locked');
      return sorted()
        .filter((r) => after(r, params[0], params[1]))
        .slice(0, Number(params[2]));
    },
    execute: async (sql, params = []) => {
      writes.push({ sql, params });
      if (fake.failWrite) throw new Error(fake.failWrite);
      return fake.changes;
    },
    notifyError: (m) => toasts.push(m),
    now: () => 1700000000000,
    idle: () => Promise.resolve(),
  });
  return { fake, store };
}

/** `n` customers named "Customer 00001"… with ids in the opposite order to their names. */
const many = (n: number): Row[] =>
  Array.from({ length: n }, (_, i) => row(`c${String(n - i).padStart(5, '0')}`, `Customer ${String(i + 1).padStart(5, '0')}`));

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

describe('loading the list in pages', () => {
  const names = (s: CustomerState) => s.customers.map((c) => c.name);

  it('shows a small first page at once, then the whole list in name order', async () => {
    const rows = many(FIRST_PAGE + NEXT_PAGE + 3);
    const { fake, store } = fakeBackEnd([...rows].reverse());
    const seen: { count: number; complete: boolean }[] = [];
    store.subscribe(() => seen.push({ count: store.get().customers.length, complete: store.get().complete }));
    await store.fetchCustomers();
    expect(seen.filter((s) => s.count > 0)).toEqual([
      { count: FIRST_PAGE, complete: false },
      { count: FIRST_PAGE + NEXT_PAGE, complete: false },
      { count: FIRST_PAGE + NEXT_PAGE + 3, complete: true },
    ]);
    expect(names(store.get())).toEqual(rows.map((r) => r.name));
    expect(store.get().isLoading).toBe(false);
    // Each page starts after the last name and id of the one before.
    const lastOf = (n: number) => [rows[n - 1]!.name, rows[n - 1]!.id];
    expect(fake.reads.map((r) => r.params)).toEqual([
      ['', '', FIRST_PAGE],
      [...lastOf(FIRST_PAGE), NEXT_PAGE],
      [...lastOf(FIRST_PAGE + NEXT_PAGE), NEXT_PAGE],
    ]);
    expect(lastOf(FIRST_PAGE + NEXT_PAGE)[1]).toBe('c00004');
  });

  it('pages through customers who share a name without skipping or repeating one', async () => {
    const twins = Array.from({ length: FIRST_PAGE + 5 }, (_, i) => row(`t${String(i).padStart(4, '0')}`, 'Same Name'));
    const { store } = fakeBackEnd(twins);
    await store.fetchCustomers();
    expect(store.get().customers.map((c) => c.id)).toEqual(twins.map((t) => t.id));
  });

  it('reloads a whole list quietly: it never shrinks to the first page meanwhile', async () => {
    const { fake, store } = fakeBackEnd(many(FIRST_PAGE + 10));
    await store.fetchCustomers();
    fake.rows = many(FIRST_PAGE + 11);
    const counts: number[] = [];
    store.subscribe(() => counts.push(store.get().customers.length));
    await store.fetchCustomers();
    expect(counts.every((n) => n >= FIRST_PAGE + 10)).toBe(true);
    expect(store.get()).toMatchObject({ complete: true, isLoading: false });
    expect(store.get().customers).toHaveLength(FIRST_PAGE + 11);
  });

  it('keeps the pages it has when a later one fails, and loads again when asked', async () => {
    const { fake, store } = fakeBackEnd(many(FIRST_PAGE + 10));
    fake.failAfterPages = 1;
    await store.fetchCustomers();
    expect(store.get()).toMatchObject({ complete: false, isLoading: false, error: 'database is locked' });
    expect(store.get().customers).toHaveLength(FIRST_PAGE);

    fake.failAfterPages = Infinity;
    store.ensureLoaded();
    await store.whenLoaded();
    expect(store.get()).toMatchObject({ complete: true, error: null });
    expect(store.get().customers).toHaveLength(FIRST_PAGE + 10);
    const reads = fake.reads.length;
    store.ensureLoaded(); // whole: nothing to do
    expect(fake.reads).toHaveLength(reads);
  });

  it('lets a newer load win over an older one still under way', async () => {
    const { fake, store } = fakeBackEnd(many(FIRST_PAGE + 10));
    const older = store.fetchCustomers();
    fake.rows = many(3);
    const newer = store.fetchCustomers();
    await Promise.all([older, newer]);
    expect(store.get().customers).toHaveLength(3);
  });

  it('puts an added or renamed customer at their place without reading the list again', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha'), row('c2', 'Ravi'), row('c3', 'Zara')]);
    await store.fetchCustomers();
    const pageReads = () => fake.reads.filter((r) => r.sql === pageSql).length;
    const before = pageReads();

    fake.rows.push(row('cust_1700000000000', 'Meena'));
    await store.addCustomer(customerValues(newCustomerForm('meena')));
    expect(names(store.get())).toEqual(['Asha', 'Meena', 'Ravi', 'Zara']);

    fake.rows = fake.rows.map((r) => (r.id === 'c1' ? { ...r, name: 'Tara' } : r));
    await store.editCustomer('c1', customerValues(newCustomerForm('tara')));
    expect(names(store.get())).toEqual(['Meena', 'Ravi', 'Tara', 'Zara']);
    expect(pageReads()).toBe(before);
  });

  it('searches the back end with the text in lower case', async () => {
    const { fake, store } = fakeBackEnd([row('c1', 'Asha Rao', { phone: '9876500001' }), row('c2', 'Ravi', { phone: '9000000000' })]);
    expect((await store.search('RAO', 50)).map((c) => c.id)).toEqual(['c1']);
    expect((await store.search('98765', 50)).map((c) => c.id)).toEqual(['c1']);
    expect(fake.reads.map((r) => r.params)).toEqual([
      ['rao', 50],
      ['98765', 50],
    ]);
  });
});

describe('placeOf', () => {
  const list = [
    { name: 'Asha', id: 'c1' },
    { name: 'Ravi', id: 'c2' },
    { name: 'Ravi', id: 'c5' },
  ];
  it.each([
    [{ name: 'Aarti', id: 'c9' }, 0],
    [{ name: 'Ravi', id: 'c3' }, 2],
    [{ name: 'Ravi', id: 'c0' }, 1],
    [{ name: 'Zara', id: 'c4' }, 3],
  ])('%o goes at %d', (customer, at) => {
    expect(placeOf(list, customer)).toBe(at);
  });
  it('places into an empty list', () => expect(placeOf([], { name: 'A', id: 'x' })).toBe(0));
});
