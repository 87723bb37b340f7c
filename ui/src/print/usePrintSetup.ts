import forBillDateSql from '@sql/rates/for_bill_date.sql?raw';
import salesPersonSql from '@sql/bills/sales_person_name.sql?raw';
import { useEffect, useState } from 'react';
import { invoke } from '../host';
import type { BillView } from '../invoice/types';
import { billDate } from '../invoice/values';
import { localDate } from '../lib/dates';
import { dbQuery } from '../lib/db';
import { ratesFromRow } from '../lib/rates';
import { sessionStore } from '../shell/sessionStore';
import { settingsStore } from '../shell/settingsStore';
import { errorText, printServiceDown } from './printers';

export interface PrinterLists {
  installed: string[];
  ports: string[];
  /** The computer's print service does not answer: only PDF and the system dialog can print. */
  serviceDown: boolean;
}

/**
 * Read each time the dialog opens: the print settings, the installed printers and the serial
 * ports. A failed listing leaves its list empty.
 */
export function usePrinterLists(open: boolean): PrinterLists {
  const [lists, setLists] = useState<PrinterLists>({ installed: [], ports: [], serviceDown: false });
  useEffect(() => {
    if (!open) return;
    let live = true;
    void settingsStore.loadSettings();
    const token = sessionStore.get().token ?? '';
    invoke<string[]>('list_system_printers', { token }).then(
      (installed) => live && setLists((l) => ({ ...l, installed: Array.isArray(installed) ? installed : [], serviceDown: false })),
      (error) => live && setLists((l) => ({ ...l, installed: [], serviceDown: printServiceDown(errorText(error)) })),
    );
    invoke<string[]>('get_printers', { token }).then(
      (ports) => live && setLists((l) => ({ ...l, ports: Array.isArray(ports) ? ports : [] })),
      (error) => console.error('Could not list the serial ports:', error),
    );
    return () => {
      live = false;
    };
  }, [open]);
  return lists;
}

/**
 * The bill with what its invoice shows besides the bill itself: the rates of its day and its
 * sales person's name, each looked up only when the caller did not bring it.
 */
export function useCompletedBill(bill: BillView | null): BillView | null {
  const [extra, setExtra] = useState<Pick<BillView, 'billDateRates' | 'salesPersonName'>>({});
  useEffect(() => {
    setExtra({});
    if (!bill) return;
    let live = true;
    if (bill.billDateRates === undefined) {
      dbQuery(forBillDateSql, [localDate(billDate(bill.date))]).then(
        (rows) => live && setExtra((e) => ({ ...e, billDateRates: rows[0] ? ratesFromRow(rows[0]) : null })),
        (error) => console.error('Failed to fetch rates for bill date:', error),
      );
    }
    if (bill.salesPersonName === undefined && bill.id) {
      dbQuery(salesPersonSql, [bill.id]).then(
        (rows) => live && setExtra((e) => ({ ...e, salesPersonName: rows[0]?.name == null ? null : String(rows[0].name) })),
        (error) => console.error('Could not read the sales person:', error),
      );
    }
    return () => {
      live = false;
    };
  }, [bill]);
  return bill && { ...extra, ...stripUndefined(bill) };
}

const stripUndefined = <T extends object>(o: T): T =>
  Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as T;
