import billSql from '@sql/daybook/bill.sql?raw';
import type { Customer } from '../../lib/customers';
import { dbQuery } from '../../lib/db';
import { customerStateCode } from '../../lib/gstStates';
import { storedBillForDesk, storedBillView, type StoredBillRow } from '../../lib/storedBill';
import { openPrintPreview } from '../../print/printPreview';
import { billStore, emptyBill } from '../../stores/billStore';
import { customerStore } from '../../stores/customerStore';
import { clearDesk } from '../Billing/deskStore';
import { T } from './texts';

/** What the day book's row actions do with the whole stored bill. */

/** The whole `bills` row; rejects when it is gone. */
export async function readBill(id: string): Promise<StoredBillRow> {
  const [row] = await dbQuery(billSql, [id]);
  if (!row) throw new Error(T.billGone);
  return row;
}

/** The bill's customer as stored now; none when the bill has none or it cannot be read. */
async function customerOf(row: StoredBillRow): Promise<Customer | null> {
  const id = typeof row.customer_id === 'string' ? row.customer_id : '';
  if (!id) return null;
  try {
    return (await customerStore.load(id)) ?? null;
  } catch {
    return null;
  }
}

/** Opens the print dialog on the stored bill; throws the print refusal for unreadable bills. */
export async function printStoredBill(id: string): Promise<void> {
  const row = await readBill(id);
  openPrintPreview(storedBillView(row, await customerOf(row)));
}

/**
 * Empties the bill in progress and puts the stored bill on the desk to be edited; throws the edit
 * refusal for unreadable bills (the desk is left as it was).
 */
export async function loadBillOnDesk(id: string): Promise<void> {
  const row = await readBill(id);
  const load = storedBillForDesk(row);
  const customer = await customerOf(row);
  clearDesk();
  billStore.set({
    ...emptyBill(),
    items: load.items,
    customerId: load.customerId,
    selectedCustomer: customer ? { id: customer.id, name: customer.name, pan_number: customer.pan_number } : null,
    discountAmount: load.discount,
    discountIsPercent: false,
    igstMode: load.igstMode,
    placeOfSupply: load.igstMode ? customerStateCode(customer) : null,
    oldGoldExchanges: load.exchanges,
    payments: load.payments,
    isQuotation: load.isQuotation,
    editingBill: load.editing,
  });
}
