import type { BillView } from '../invoice/types';
import { createStore } from '../lib/store';

/** The print dialog of the whole window: open with a bill (none: the bill in progress on the desk). */
export const printPreview = createStore<{ open: boolean; snapshot: BillView | null }>({ open: false, snapshot: null });

export function openPrintPreview(snapshot: BillView | null = null): void {
  printPreview.set({ open: true, snapshot });
}

export function closePrintPreview(): void {
  printPreview.set({ open: false, snapshot: null });
}
