import byIdSql from '@sql/customers/by_id.sql?raw';
import deleteSql from '@sql/customers/delete.sql?raw';
import insertSql from '@sql/customers/insert.sql?raw';
import pageSql from '@sql/customers/page.sql?raw';
import searchSql from '@sql/customers/search.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import type { CustomerValues } from '../lib/customerChecks';
import { toCustomer, type Customer } from '../lib/customers';
import { dbExecute, dbQuery, type Row, type SqlValue } from '../lib/db';
import { notify } from '../lib/notify';
import { createStore } from '../lib/store';

/**
 * The shop's customers in name order: every screen that picks a customer reads this list. It
 * arrives in pages, a small first one so the screens can draw at once, then large ones; until the
 * last page is in, `complete` is false and the picker asks the back end instead (`search`).
 */

export interface CustomerState {
  customers: Customer[];
  isLoading: boolean;
  /** Every customer is in the list: the last load read its last page. */
  complete: boolean;
  /** The last load's failure, cleared by the next good load. */
  error: string | null;
}

/** The first page is enough to fill a screen; the later ones are large but parse in a moment each. */
export const FIRST_PAGE = 200;
export const NEXT_PAGE = 2000;

export interface CustomerStoreDeps {
  query: (sql: string, params?: readonly SqlValue[]) => Promise<Row[]>;
  execute: (sql: string, params?: readonly SqlValue[]) => Promise<number>;
  notifyError: (message: string) => void;
  now: () => number;
  /** Resolves when the page has a quiet moment: the later pages wait for one, so typing goes first. */
  idle: () => Promise<void>;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export const saveFailedToast = (error: string) => `Could not save customer: ${error}`;

export function createCustomerStore(deps: CustomerStoreDeps) {
  const store = createStore<CustomerState>({ customers: [], isLoading: false, complete: false, error: null });
  const change = (partial: Partial<CustomerState>) => store.set({ ...store.get(), ...partial });
  let loads = 0;
  let loading: Promise<void> = Promise.resolve();

  /**
   * Reads the whole list again, page by page after the last name and id read. A whole list on
   * screen stays whole until the new one is in; a partial one grows page by page. A newer load
   * stops an older one, so pages never mix.
   */
  function fetchCustomers(): Promise<void> {
    const mine = ++loads;
    const quietly = store.get().complete;
    change({ isLoading: true });
    loading = (async () => {
      let list: Customer[] = [];
      let after: [string, string] = ['', ''];
      let size = FIRST_PAGE;
      try {
        for (;;) {
          const rows = await deps.query(pageSql, [after[0], after[1], size]);
          if (mine !== loads) return;
          list = list.concat(rows.map(toCustomer));
          const done = rows.length < size;
          if (done) change({ customers: list, complete: true, isLoading: false, error: null });
          else if (!quietly) change({ customers: list, complete: false, error: null });
          if (done) return;
          const last = list[list.length - 1]!;
          after = [last.name, last.id];
          size = NEXT_PAGE;
          await deps.idle();
          if (mine !== loads) return;
        }
      } catch (e) {
        if (mine === loads) change({ isLoading: false, error: errorText(e) });
      }
    })();
    return loading;
  }

  /** Starts a load unless the whole list is in or a load is under way. */
  function ensureLoaded(): void {
    const s = store.get();
    if (!s.complete && !s.isLoading) void fetchCustomers();
  }

  /** Settles when the load under way (if any) has finished, well or not. */
  const whenLoaded = (): Promise<void> => loading;

  /**
   * Customers whose name or phone contains `text` (letters compared in lower case), in name
   * order, at most `limit`: the back end's answer, for while the list is still arriving.
   */
  async function search(text: string, limit: number): Promise<Customer[]> {
    const needle = text.toLowerCase().replaceAll('\u0000', '');
    const rows = await deps.query(searchSql, [needle, limit]);
    return rows.map(toCustomer);
  }

  /**
   * Puts the customer as stored now into the list at its place in name order, in place of the
   * old record; a list still arriving is read again instead, as its later pages may hold them.
   */
  async function refreshOne(id: string): Promise<void> {
    if (!store.get().complete) {
      await fetchCustomers();
      return;
    }
    const [row] = await deps.query(byIdSql, [id]);
    const list = store.get().customers.filter((c) => c.id !== id);
    if (row) {
      const customer = toCustomer(row);
      list.splice(placeOf(list, customer), 0, customer);
    }
    change({ customers: list });
  }

  // The write went through; a failed read after it only leaves the list as it was.
  const refreshAfterWrite = (id: string) => refreshOne(id).catch((e: unknown) => change({ error: errorText(e) }));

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
    fetchCustomers,
    ensureLoaded,
    /** Reads one customer again after a change made elsewhere (a bill save, the PAN dialog). */
    reloadCustomer: refreshAfterWrite,
    whenLoaded,
    search,

    /** Inserts the customer and reloads; answers the new id, or false with the reason in `error`. */
    async addCustomer(values: CustomerValues): Promise<string | false> {
      const id = `cust_${deps.now()}`;
      const [name, phone, email, address, city, pan, gstin, tier, referrer, state, dob] = written(values);
      try {
        await deps.execute(insertSql, [id, name, phone, email, address, city, pan, gstin, tier, referrer, state, dob]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      await refreshAfterWrite(id);
      return id;
    },

    async editCustomer(id: string, values: CustomerValues): Promise<boolean> {
      try {
        await deps.execute(updateSql, [...written(values), id]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      await refreshAfterWrite(id);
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
      change({ customers: store.get().customers.filter((c) => c.id !== id) });
      return true;
    },

    find(id: string | null | undefined): Customer | undefined {
      return id ? store.get().customers.find((c) => c.id === id) : undefined;
    },
  };
}

/** Where a customer goes in a list in name order (then id, as the back end sorts them). */
export function placeOf(list: readonly Pick<Customer, 'name' | 'id'>[], customer: Pick<Customer, 'name' | 'id'>): number {
  const before = (a: Pick<Customer, 'name' | 'id'>) => a.name < customer.name || (a.name === customer.name && a.id < customer.id);
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (before(list[mid]!)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export type CustomerStore = ReturnType<typeof createCustomerStore>;

export const customerStore: CustomerStore = createCustomerStore({
  query: (sql, params) => dbQuery(sql, params),
  execute: (sql, params) => dbExecute(sql, params),
  notifyError: (message) => notify.error(message),
  now: () => Date.now(),
  idle: () =>
    new Promise((resolve) => {
      if (typeof requestIdleCallback === 'function') requestIdleCallback(() => resolve(), { timeout: 500 });
      else setTimeout(resolve, 0);
    }),
});
