import debtorsSql from '@sql/credit/debtors.sql?raw';
import salesPeopleSql from '@sql/credit/sales_people.sql?raw';
import unpaidBillsSql from '@sql/credit/unpaid_bills.sql?raw';
import { useEffect, useState } from 'react';
import { dbQuery } from '../../lib/db';
import { toDebtors, type Debtor, type DebtorRow } from './debtors';
import { billsByCustomer, type UnpaidBill } from './ledger';

/** The bill filters the database applies: a range of bill days (YYYY-MM-DD or '') and a sales person ('' for all). */
export interface BillScope {
  from: string;
  to: string;
  salesPerson: string;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const scopeParams = (s: BillScope) => [s.from, s.to, s.salesPerson];

export interface DebtorState {
  debtors: Debtor[] | null;
  error: string | null;
  /** The scope and reload the list on screen answers. */
  key: string;
}

/** The debtor list of a scope, read again whenever `reloads` changes. A failed read keeps the list there was. */
export function useDebtors(scope: BillScope, reloads: number): DebtorState & { retry: () => void } {
  const [state, setState] = useState<DebtorState>({ debtors: null, error: null, key: '' });
  const [tries, setTries] = useState(0);
  const key = `${scope.from}|${scope.to}|${scope.salesPerson}|${reloads}|${tries}`;
  useEffect(() => {
    let live = true;
    dbQuery<DebtorRow & Record<string, unknown>>(debtorsSql, scopeParams(scope)).then(
      (rows) => live && setState({ debtors: toDebtors(rows, new Date()), error: null, key }),
      (e: unknown) => {
        console.error('Credit payments: reading the debtors failed:', e);
        if (live) setState((s) => ({ ...s, error: errorText(e), key }));
      },
    );
    return () => {
      live = false;
    };
  }, [key]);
  return { ...state, retry: () => setTries((n) => n + 1) };
}

/** The unpaid bills (in scope) of the customers given, read for them only. */
export function useBillsOf(scope: BillScope, ids: readonly string[], reloads: number) {
  const [state, setState] = useState<{ key: string; bills: Map<string, UnpaidBill[]> }>({ key: '', bills: new Map() });
  const idList = JSON.stringify(ids);
  const key = `${scope.from}|${scope.to}|${scope.salesPerson}|${reloads}|${idList}`;
  useEffect(() => {
    let live = true;
    if (ids.length === 0) {
      setState({ key, bills: new Map() });
      return;
    }
    dbQuery<UnpaidBill & Record<string, unknown>>(unpaidBillsSql, [...scopeParams(scope), idList]).then(
      (rows) => live && setState({ key, bills: billsByCustomer(rows) }),
      (e: unknown) => console.error('Credit payments: reading the last transactions failed:', e),
    );
    return () => {
      live = false;
    };
  }, [key]);
  return { bills: state.bills, answered: state.key === key };
}

/** Every unpaid bill of one customer (the ones a collection reaches), oldest first. */
export async function readAccount(customerId: string): Promise<UnpaidBill[]> {
  return dbQuery<UnpaidBill & Record<string, unknown>>(unpaidBillsSql, ['', '', '', JSON.stringify([customerId])]);
}

export interface SalesPerson {
  id: string;
  name: string;
}

export function useSalesPeople(): SalesPerson[] {
  const [people, setPeople] = useState<SalesPerson[]>([]);
  useEffect(() => {
    let live = true;
    dbQuery(salesPeopleSql).then(
      (rows) => live && setPeople(rows.map((r) => ({ id: String(r.id ?? ''), name: String(r.name ?? '') }))),
      (e: unknown) => console.error('Credit payments: reading the sales people failed:', e),
    );
    return () => {
      live = false;
    };
  }, []);
  return people;
}
