/** The label screens' own texts. */
export const T = {
  chooseItem: 'Choose at least one item.',
  sentToDialog: 'Sent to the print dialog.',
  couldNotPrepare: 'Could not prepare printing.',
  choosePrinter: 'Choose the printer in Settings → Printers & labels.',
  enterHost: "Enter the printer's IP address in Settings → Printers & labels.",
  choosePort: 'Choose the COM port in Settings → Printers & labels.',
  couldNotSave: 'Could not save: ',
} as const;

export const LANGUAGE_NAMES = {
  system: 'System print dialog',
  tspl: 'TSPL',
  zpl: 'ZPL',
  escpos: 'ESC/POS',
} as const;
