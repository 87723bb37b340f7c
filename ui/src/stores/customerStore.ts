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
import tiersSql from '@sql/customers/tiers.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import type { CustomerValues } from '../lib/customerChecks';
import { directoryParams, searchText, type DirectoryFilters, type DirectorySort } from '../lib/customerSearch';
import { toCustomer, type Customer } from '../lib/customers';
import { dbExecute, dbQuery, type Row, type SqlValue } from '../lib/db';
import { notify } from '../lib/notify';
import { createStore } from '../lib/store';

/**
 * The shop's customers as the screens meet them. Nothing reads the whole list: the customer field
 * asks the back end per keystroke (`search`), the directory reads page by page (`directoryPage`),
 * and a screen that needs one customer reads that one (`load`). The customers read one by one —
 * picked, opened, added, edited — are kept here so that screens can find them by id.
 */

export interface CustomerState {
  /** The customers read one by one, newest last. */
  customers: Customer[];
  /** Counts every add, edit and delete, so lists on screen know to read again. */
  changes: number;
  /** The last failure, cleared by the next good read or write. */
  error: string | null;
}

/** How many customers the store keeps by id; older ones are read again when needed. */
export const KEPT = 200;

export interface CustomerStoreDeps {
  query: (sql: string, params?: readonly SqlValue[]) => Promise<Row[]>;
  execute: (sql: string, params?: readonly SqlValue[]) => Promise<number>;
  notifyError: (message: string) => void;
  now: () => number;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export const saveFailedToast = (error: string) => `Could not save customer: ${error}`;

const DIRECTORY_SQL: Record<DirectorySort, string> = { name: byNameSql, points: byPointsSql, newest: byNewestSql };

export function createCustomerStore(deps: CustomerStoreDeps) {
  const store = createStore<CustomerState>({ customers: [], changes: 0, error: null });
  const change = (partial: Partial<CustomerState>) => store.set({ ...store.get(), ...partial });

  /** Keeps the customer as read now (in place of an older copy), or forgets the id when gone. */
  const keep = (id: string, customer: Customer | undefined) => {
    const list = store.get().customers.filter((c) => c.id !== id);
    if (customer) list.push(customer);
    change({ customers: list.length > KEPT ? list.slice(list.length - KEPT) : list });
  };

  /** The customer as stored now, kept for `find`; undefined when there is none. */
  async function load(id: string): Promise<Customer | undefined> {
    const [row] = await deps.query(byIdSql, [id]);
    const customer = row ? toCustomer(row) : undefined;
    keep(id, customer);
    return customer;
  }

  // The write went through; a failed read after it only leaves the kept copy as it was.
  const reloadCustomer = (id: string) =>
    load(id).then(
      () => undefined,
      (e: unknown) => change({ error: errorText(e) }),
    );

  const written = (v: CustomerValues): SqlValue[] => [
    v.name,
    v.phone,
    v.email,
    v.address,
    v.city,
    v.pan_number,
    v.gstin,
    v.tier,
    v.referred_by,
    v.state,
    v.dob,
  ];

  return {
    ...store,
    load,
    /** Reads one customer again after a change made elsewhere (a bill save, the PAN dialog). */
    reloadCustomer,
    /** Keeps a customer a screen read some other way (a picked search answer). */
    remember: (customer: Customer) => keep(customer.id, customer),

    /**
     * The customer field's answer: for blank text the first `limit` customers in name order, else
     * the customers with a word starting with each word typed (exact name first), at most `limit`.
     */
    async search(text: string, limit: number): Promise<Customer[]> {
      const words = searchText(text);
      const rows = words === '' ? await deps.query(pageSql, ['', '', limit]) : await deps.query(searchSql, [words, limit]);
      return rows.map(toCustomer);
    },

    /** `limit` customers of the directory from `offset` on, in the filters' order. */
    async directoryPage(f: DirectoryFilters, offset: number, limit: number): Promise<Customer[]> {
      const rows = await deps.query(DIRECTORY_SQL[f.sort], [...directoryParams(f), limit, offset]);
      return rows.map(toCustomer);
    },

    /** How many customers pass the directory's filters. */
    async directoryCount(f: Omit<DirectoryFilters, 'sort'>): Promise<number> {
      const [row] = await deps.query(countSql, directoryParams(f));
      return Number(row?.n ?? 0);
    },

    /** Each stored type with its number of customers (a blank or missing type as stored). */
    async types(): Promise<{ tier: unknown; n: number }[]> {
      const rows = await deps.query(tiersSql);
      return rows.map((r) => ({ tier: r.tier, n: Number(r.n ?? 0) }));
    },

    /** Other customers (not `exceptId`) holding the phone, PAN or GSTIN the values carry. */
    async sameKeys(values: Pick<CustomerValues, 'phone' | 'pan_number' | 'gstin'>, exceptId?: string | null): Promise<Customer[]> {
      const key = (v: string | null) => (v ?? '').trim().toUpperCase();
      const rows = await deps.query(sameKeysSql, [values.phone.trim(), key(values.pan_number), key(values.gstin), exceptId ?? '']);
      return rows.map(toCustomer);
    },

    /** Inserts the customer and reads them back; answers the new id, or false with the reason in `error`. */
    async addCustomer(values: CustomerValues): Promise<string | false> {
      const id = `cust_${deps.now()}`;
      const [name, phone, email, address, city, pan, gstin, tier, referrer, state, dob] = written(values);
      try {
        await deps.execute(insertSql, [id, name, phone, email, address, city, pan, gstin, tier, referrer, state, dob]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      change({ changes: store.get().changes + 1, error: null });
      await reloadCustomer(id);
      return id;
    },

    async editCustomer(id: string, values: CustomerValues): Promise<boolean> {
      try {
        await deps.execute(updateSql, [...written(values), id]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      change({ changes: store.get().changes + 1, error: null });
      await reloadCustomer(id);
      return true;
    },

    /**
     * Deletes the customer unless something refers to them; the statement itself checks, so a
     * record added since the dialog looked still stops it. False when refused or failed.
     */
    async deleteCustomer(id: string): Promise<boolean> {
      let changed: number;
      try {
        changed = await deps.execute(deleteSql, [id]);
      } catch (e) {
        deps.notifyError(saveFailedToast(errorText(e)));
        return false;
      }
      if (changed === 0) return false;
      keep(id, undefined);
      change({ changes: store.get().changes + 1 });
      return true;
    },

    /** A customer read earlier, by id. */
    find(id: string | null | undefined): Customer | undefined {
      return id ? store.get().customers.find((c) => c.id === id) : undefined;
    },
  };
}

export type CustomerStore = ReturnType<typeof createCustomerStore>;

export const customerStore: CustomerStore = createCustomerStore({
  query: (sql, params) => dbQuery(sql, params),
  execute: (sql, params) => dbExecute(sql, params),
  notifyError: (message) => notify.error(message),
  now: () => Date.now(),
});
