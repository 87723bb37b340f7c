import deleteSql from '@sql/customers/delete.sql?raw';
import insertSql from '@sql/customers/insert.sql?raw';
import listSql from '@sql/customers/list.sql?raw';
import updateAdvanceSql from '@sql/customers/update_advance.sql?raw';
import updateSql from '@sql/customers/update.sql?raw';
import type { CustomerValues } from '../lib/customerChecks';
import { toCustomer, type Customer } from '../lib/customers';
import { dbExecute, dbQuery, type Row, type SqlValue } from '../lib/db';
import { notify } from '../lib/notify';
import { createStore } from '../lib/store';

/** The shop's customers in name order: every screen that picks a customer reads this list. */

export interface CustomerState {
  customers: Customer[];
  isLoading: boolean;
  /** The last load's failure, cleared by the next good load. */
  error: string | null;
}

export interface CustomerStoreDeps {
  query: (sql: string, params?: readonly SqlValue[]) => Promise<Row[]>;
  execute: (sql: string, params?: readonly SqlValue[]) => Promise<number>;
  notifyError: (message: string) => void;
  now: () => number;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export const saveFailedToast = (error: string) => `Could not save customer: ${error}`;

export function createCustomerStore(deps: CustomerStoreDeps) {
  const store = createStore<CustomerState>({ customers: [], isLoading: false, error: null });
  const change = (partial: Partial<CustomerState>) => store.set({ ...store.get(), ...partial });
  let loads = 0;

  async function fetchCustomers(): Promise<void> {
    const mine = ++loads;
    change({ isLoading: true });
    try {
      const rows = await deps.query(listSql);
      // A slower earlier load must not overwrite a newer one.
      if (mine === loads) change({ customers: rows.map(toCustomer), isLoading: false, error: null });
    } catch (e) {
      if (mine === loads) change({ isLoading: false, error: errorText(e) });
    }
  }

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
      await fetchCustomers();
      return id;
    },

    async editCustomer(id: string, values: CustomerValues): Promise<boolean> {
      try {
        await deps.execute(updateSql, [...written(values), id]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      await fetchCustomers();
      return true;
    },

    /** Sets the customer's advance (never below 0) in the table and in the list. */
    async updateCustomerAdvance(id: string, amount: number): Promise<boolean> {
      const advance = Math.max(0, Number.isFinite(amount) ? amount : 0);
      try {
        await deps.execute(updateAdvanceSql, [advance, id]);
      } catch (e) {
        change({ error: errorText(e) });
        return false;
      }
      change({ customers: store.get().customers.map((c) => (c.id === id ? { ...c, advance_balance: advance } : c)) });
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

export type CustomerStore = ReturnType<typeof createCustomerStore>;

export const customerStore: CustomerStore = createCustomerStore({
  query: (sql, params) => dbQuery(sql, params),
  execute: (sql, params) => dbExecute(sql, params),
  notifyError: (message) => notify.error(message),
  now: () => Date.now(),
});
