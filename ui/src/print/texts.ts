// Printer and port advice differs between the Windows build and this one.
const onWindows = typeof navigator !== 'undefined' && /Windows/.test(navigator.userAgent);

/** The print dialog's own texts. */
export const T = {
  printEstimate: 'Print Estimate',
  printInvoice: 'Print Tax Invoice',
  activeTemplate: 'Active Template: ',
  zoomOut: 'Zoom Out',
  zoomIn: 'Zoom In',
  billPrinter: 'Bill printer',
  defaultPrinter: 'Default printer (no dialog)',
  notFound: ' (not found)',
  showDialog: 'Show print dialog…',
  printBill: 'Print Bill',
  printing: 'Printing...',
  downloadPdf: 'Download PDF',
  textPdf: 'Save PDF with text',
  pdfKinds:
    '“Download PDF” saves a picture of the page, small enough to share. For a PDF with text an accountant can search and copy, use “Save PDF with text” and choose “Save as PDF” as the printer in the print window.',
  profileMissing: (what: string) => `A tax invoice needs the shop’s ${what}. Add them in Settings before printing it.`,
  openSettings: 'Open Settings',
  generatingPdf: 'Generating PDF...',
  whatsapp: 'WhatsApp Share',
  cancel: 'Cancel',
  previewNotReady: 'The bill preview is not ready yet.',
  printWindowOpened: 'Print window opened',
  couldNotPrepare: 'Could not prepare printing.',
  couldNotPrint: 'Could not print: ',
  noCanvas: 'Invoice canvas preview is not available.',
  pdfFailed: 'Failed to save PDF: ',
  savedPdf: 'Saved PDF to: ',
  pdfDownloaded: 'PDF Downloaded Successfully',
  noPhone: 'Customer phone number is missing.',
  printServiceDown: 'Printing is not set up on this computer: the print service is not running.',
  receiptSection: 'POS Thermal Receipt Printer (58 / 80 mm)',
  noReceiptPrinters: onWindows
    ? 'No printers found. Install the thermal printer\'s driver in Windows, or connect it on a COM port.'
    : 'No printers found. Add the thermal printer in the system\'s printer settings, or connect it on a serial port.',
  installedGroup: 'Installed printers (USB / network)',
  serialGroup: onWindows ? 'Serial (COM) ports' : 'Serial ports',
  printReceipt: 'Print POS Thermal Receipt',
  receiptPrinted: 'Thermal receipt printed!',
} as const;
