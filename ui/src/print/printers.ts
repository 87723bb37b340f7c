/** The printers the print dialog remembers, and how it reads the answers of the printing commands. */

export const BILL_PRINTER_KEY = 'orvenil.printer.bill';
export const RECEIPT_PRINTER_KEY = 'orvenil.printer.receipt';
/** The bill printer choice that opens the system print dialog. */
export const DIALOG_CHOICE = '__dialog__';

type Store = Pick<Storage, 'getItem' | 'setItem'>;

const storage = (): Store | null => {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
};

/** The remembered value, or null; a storage that fails remembers nothing. */
export function recall(key: string, store: Store | null = storage()): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function remember(key: string, value: string, store: Store | null = storage()): void {
  try {
    store?.setItem(key, value);
  } catch {
    // not remembered: the next print asks again
  }
}

export interface Choice {
  value: string;
  label: string;
}

/** The bill printer list: the default printer, a remembered one that is gone, the installed ones, the dialog. */
export function billPrinterChoices(remembered: string | null, installed: readonly string[]): Choice[] {
  const choices: Choice[] = [{ value: '', label: 'Default printer (no dialog)' }];
  if (remembered && remembered !== DIALOG_CHOICE && !installed.includes(remembered)) {
    choices.push({ value: remembered, label: `${remembered} (not found)` });
  }
  for (const name of installed) choices.push({ value: name, label: name });
  choices.push({ value: DIALOG_CHOICE, label: 'Show print dialog…' });
  return choices;
}

/** Errors of silent printing that mean "this window cannot print silently": print from the page instead. */
export function printsFromPage(error: string): boolean {
  return /UNSUPPORTED|cannot read prop|messageHandlers/i.test(error);
}

/** The listing's error when the computer's print service (CUPS) does not answer. */
export const printServiceDown = (error: string): boolean => /print service .* is not running/i.test(error);

/** The receipt printer: the remembered one, else the first installed printer, else the first serial port. */
export function receiptTarget(remembered: string | null, installed: readonly string[], ports: readonly string[]): string {
  if (remembered) return remembered;
  if (installed[0] !== undefined) return `sys:${installed[0]}`;
  if (ports[0] !== undefined) return `com:${ports[0]}`;
  return '';
}

export const errorText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** "PDF Standard", "Classic", … for the preset in use. */
export function templateName(presetId: string | undefined): string {
  if (!presetId) return 'Modern';
  if (presetId === 'pdf_standard') return 'PDF Standard';
  return presetId.charAt(0).toUpperCase() + presetId.slice(1);
}
