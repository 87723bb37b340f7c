import { format } from 'date-fns';
import { createStore } from '../../lib/store';
import { clearBillInProgress } from '../../shell/signals';
import { billStore } from '../../stores/billStore';

/**
 * What the billing desk holds beside the bill itself: the header fields and the notes. Like
 * `billStore` it lives as long as the window, so moving to another screen and back keeps them.
 */

export type DeskBillType = 'GST Invoice' | 'Estimate';
export const DESK_BILL_TYPES: readonly DeskBillType[] = ['GST Invoice', 'Estimate'];

export interface DeskState {
  billType: DeskBillType;
  /** As typed: day/month/year. */
  billDate: string;
  notes: string;
  /** The proposed number, or the number of the stored bill being edited. */
  billNumber: string;
  /** The chosen sales person ('' until the list is read). */
  salesPersonId: string;
}

/** A day as the bill-date field shows it. */
export const typedDate = (at: Date): string => format(at, 'dd/MM/yyyy');

export const freshDesk = (now: Date = new Date()): Omit<DeskState, 'salesPersonId' | 'billNumber'> => ({
  billType: 'GST Invoice',
  billDate: typedDate(now),
  notes: '',
});

export const deskStore = createStore<DeskState>({ ...freshDesk(), billNumber: '', salesPersonId: '' });

export const patchDesk = (partial: Partial<DeskState>) => deskStore.set({ ...deskStore.get(), ...partial });

/** The bill type of a stored bill as the desk offers it: estimates stay estimates. */
export const deskBillType = (stored: string | null | undefined): DeskBillType =>
  stored === 'Estimate' || stored === 'quotation' ? 'Estimate' : 'GST Invoice';

/** An empty desk: no bill, notes cleared, a GST invoice dated today. */
export function clearDesk() {
  billStore.clearBill();
  patchDesk(freshDesk());
}

/** After a final save: an empty bill and notes; bill type and date stay for the next bill. */
export function clearBillKeepingHeader() {
  billStore.clearBill();
  patchDesk({ notes: '' });
}

// Ctrl+N empties the bill wherever it is pressed, also while another screen is shown.
clearBillInProgress.listen(clearDesk);

/**
 * Whether the cashier typed a line's making charge, for lines made in this window (by line id):
 * false for a line made on the desk with the L rate or the last line's charge, true once the
 * charge or its type is typed. Lines of a stored bill are not listed.
 */
const makingTyped = new Map<string, boolean>();

export const makingTypedOn = (lineId: string): boolean | undefined => makingTyped.get(lineId);
export const markMaking = (lineId: string, typed: boolean) => void makingTyped.set(lineId, typed);
/** A line that became a stock piece carries the piece's charge: it is compared, as a stored line's is. */
export const forgetMaking = (lineId: string) => void makingTyped.delete(lineId);
