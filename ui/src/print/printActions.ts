import type { BillView } from '../invoice/types';
import type { PrintSettings } from '../shell/printSettings';
import { BILL_PRINTER_KEY, DIALOG_CHOICE, RECEIPT_PRINTER_KEY, errorText, printsFromPage } from './printers';
import { PAPER, documentTitle } from './printDocument';
import { bytesToBase64 } from '../lib/base64';
import { receiptBytes, receiptText } from './receipt';
import { T } from './texts';

/** What the print dialog's buttons do, with the page, the shell and the commands handed in. */

export interface PrintDeps {
  /** "desktop" saves PDFs through the shell's print engine; "browser" downloads a picture PDF. */
  shell: 'desktop' | 'browser';
  invoke: (name: string, args: Record<string, unknown>) => Promise<unknown>;
  token: () => string;
  buildDocument: (page: HTMLElement, paper: { widthMm: number; heightMm: number }, o: { title: string; landscape: boolean }) => Promise<string>;
  printFromFrame: (html: string) => Promise<void>;
  saveDialog: (o: { title?: string; defaultPath: string; filters: { name: string; extensions: string[] }[] }) => Promise<string | null>;
  makePdf: (page: HTMLElement, paper: 'A4' | 'A5') => Promise<Uint8Array>;
  download: (name: string, bytes: Uint8Array) => void;
  markPrinted: (billId: string) => Promise<void>;
  remember: (key: string, value: string) => void;
}

export interface PrintJob {
  /** The bill printed: its id marks it printed; its type and number name the document. */
  bill: Pick<BillView, 'id' | 'isQuotation' | 'billNumber'>;
  paper: 'A4' | 'A5';
  landscape: boolean;
  /** The document's name, when it is not the bill's own ("Invoice_42"). */
  title?: string;
}

const titleOf = (job: PrintJob) => job.title ?? documentTitle(job.bill);

/** Marks a saved bill printed; a failure is only logged. */
async function marked(bill: Pick<BillView, 'id'>, deps: Pick<PrintDeps, 'markPrinted'>) {
  if (!bill.id) return;
  try {
    await deps.markPrinted(bill.id);
  } catch (error) {
    console.error('Could not mark the bill printed:', error);
  }
}

const documentOf = (page: HTMLElement, job: PrintJob, deps: PrintDeps) =>
  deps.buildDocument(page, PAPER[job.paper], { title: titleOf(job), landscape: job.landscape });

/**
 * Prints the page on the chosen printer without a dialog, or through the system print dialog
 * when that was chosen or this window cannot print silently. Resolves with the answer to show;
 * rejects with the reason.
 */
export async function printBill(page: HTMLElement | null, job: PrintJob, printer: string, deps: PrintDeps): Promise<string> {
  if (!page) throw new Error(T.previewNotReady);
  const html = await documentOf(page, job, deps);
  let answer: string | null = null;
  if (printer !== DIALOG_CHOICE) {
    const { widthMm, heightMm } = PAPER[job.paper];
    try {
      const sent = await deps.invoke('print_html', {
        job: { html, printer, pageWidthMm: widthMm, pageHeightMm: heightMm, landscape: job.landscape, copies: 1 },
      });
      answer = typeof sent === 'string' ? sent : String(sent);
    } catch (error) {
      if (!printsFromPage(errorText(error))) throw new Error(errorText(error));
    }
  }
  if (answer === null) {
    try {
      await deps.printFromFrame(html);
    } catch {
      throw new Error(T.couldNotPrepare);
    }
    answer = T.printWindowOpened;
  }
  deps.remember(BILL_PRINTER_KEY, printer);
  await marked(job.bill, deps);
  return answer;
}

/**
 * Saves the page as a PDF: on the desktop where the user chooses (null when they cancel), in a
 * browser as a download. Resolves with the answer to show.
 */
export async function savePdf(page: HTMLElement | null, job: PrintJob, deps: PrintDeps): Promise<string | null> {
  if (!page) throw new Error(T.noCanvas);
  const name = `${titleOf(job)}.pdf`;
  if (deps.shell === 'desktop') {
    const path = await deps.saveDialog({ title: T.downloadPdf, defaultPath: name, filters: [{ name: 'PDF', extensions: ['pdf'] }] });
    if (!path) return null;
    const { widthMm, heightMm } = PAPER[job.paper];
    await deps.invoke('print_to_pdf', {
      token: deps.token(),
      path,
      job: { html: await documentOf(page, job, deps), pageWidthMm: widthMm, pageHeightMm: heightMm, landscape: job.landscape },
    });
    await marked(job.bill, deps);
    return `${T.savedPdf}${path}`;
  }
  deps.download(name, await deps.makePdf(page, job.paper));
  await marked(job.bill, deps);
  return T.pdfDownloaded;
}

/**
 * In a browser: opens the print window on the print document, where "Save as PDF" makes a PDF
 * whose text stays text. Resolves with the answer to show.
 */
export async function printToPdf(page: HTMLElement | null, job: PrintJob, deps: PrintDeps): Promise<string> {
  if (!page) throw new Error(T.noCanvas);
  try {
    await deps.printFromFrame(await documentOf(page, job, deps));
  } catch {
    throw new Error(T.couldNotPrepare);
  }
  await marked(job.bill, deps);
  return T.printWindowOpened;
}

/** Sends the receipt to "com:<port>" or "sys:<printer>", then remembers where it went. */
export async function printReceipt(
  target: string,
  bill: BillView,
  settings: Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin'>,
  deps: Pick<PrintDeps, 'invoke' | 'remember' | 'markPrinted'>,
): Promise<string> {
  const text = receiptText(bill, settings);
  if (target.startsWith('com:')) {
    await deps.invoke('print_receipt', { portName: target.slice(4), receiptText: text });
  } else if (target.startsWith('sys:')) {
    await deps.invoke('print_raw', {
      target: { kind: 'system', printer: target.slice(4) },
      dataBase64: bytesToBase64(receiptBytes(text)),
    });
  } else {
    throw new Error(T.noReceiptPrinters);
  }
  deps.remember(RECEIPT_PRINTER_KEY, target);
  await marked(bill, deps);
  return T.receiptPrinted;
}
