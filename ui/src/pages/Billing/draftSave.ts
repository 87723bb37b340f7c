import draftInsertSql from '@sql/bills/draft_insert.sql?raw';
import draftUpdateSql from '@sql/bills/draft_update.sql?raw';
import { localTimestamp } from '../../lib/dates';
import {
  draftInsertParams,
  draftNumber,
  draftUpdateParams,
  draftValues,
  isDraftNumber,
  NO_DRAFT_ITEMS_MESSAGE,
} from '../../lib/paymentChecks';
import type { SqlValue } from '../../lib/db';
import type { GstConfig } from '../../shell/settingsStore';
import {
  getBillDiscount,
  getFinalPayable,
  getGrandTotal,
  getGstSplit,
  getSubtotal,
  type BillState,
  type EditingBill,
} from '../../stores/billStore';
import type { DeskState } from './deskStore';

/** Saving the bill in progress as a draft: one statement, an insert or an update. */

export interface DraftDeps {
  execute: (sql: string, params: readonly SqlValue[]) => Promise<number>;
  uuid: () => string;
  now: () => Date;
}

export type DraftResult =
  /** Nothing to save: the "Cannot continue" message. */
  | { kind: 'empty'; message: string }
  | { kind: 'inserted' | 'updated'; editing: EditingBill; message: string };

export const draftSavedMessage = (number: string) => `Draft saved as ${number}. You can resume it from Day Book.`;
export const draftUpdatedMessage = (number: string) => `Draft ${number} updated.`;
export const draftFailedMessage = (error: unknown) =>
  `Failed to save draft: ${error instanceof Error ? error.message : String(error)}`;
/** The draft being edited was finalised or deleted meanwhile: the update found no draft. */
export const draftGoneMessage = (number: string) => `${number} is no longer a draft; nothing was saved.`;
export const DRAFT_NOT_STORED = 'The draft was not stored.';

/**
 * Stores the bill as a draft. A draft being edited is updated in place; anything else (a new
 * bill, or a final bill being edited) becomes a new draft. Answers the bill the desk goes on
 * editing; rejects with the back end's error, or when no row was stored.
 */
export async function saveDraft(
  bill: BillState,
  desk: Pick<DeskState, 'billType' | 'billDate' | 'notes'>,
  gst: GstConfig,
  userId: string | null | undefined,
  deps: DraftDeps,
): Promise<DraftResult> {
  if (bill.items.length === 0) return { kind: 'empty', message: NO_DRAFT_ITEMS_MESSAGE };
  const split = getGstSplit(bill, gst);
  const now = deps.now();
  const values = draftValues(
    {
      customerId: bill.customerId,
      billDate: desk.billDate,
      items: bill.items,
      subtotal: getSubtotal(bill),
      discount: getBillDiscount(bill),
      ...split,
      grandTotal: getGrandTotal(bill, gst),
      payments: bill.payments,
      exchanges: bill.oldGoldExchanges,
      finalPayable: getFinalPayable(bill, gst),
      notes: desk.notes,
      userId,
    },
    now,
  );
  const savedAt = localTimestamp(now);
  const kept = { billType: desk.billType, date: desk.billDate, notes: desk.notes };
  const editing = bill.editingBill;
  if (editing && isDraftNumber(editing.billNumber)) {
    // The statement changes drafts only, so a bill finalised or deleted meanwhile is left alone.
    const changed = await deps.execute(draftUpdateSql, draftUpdateParams(values, savedAt, desk.billType, editing.id));
    if (changed === 0) throw new Error(draftGoneMessage(editing.billNumber));
    return { kind: 'updated', editing: { ...editing, ...kept }, message: draftUpdatedMessage(editing.billNumber) };
  }
  const id = deps.uuid();
  if ((await deps.execute(draftInsertSql, draftInsertParams(id, desk.billType, values, savedAt))) === 0) {
    throw new Error(DRAFT_NOT_STORED);
  }
  const billNumber = draftNumber(id);
  return { kind: 'inserted', editing: { id, billNumber, ...kept }, message: draftSavedMessage(billNumber) };
}
