import { bytesToBase64 } from '../lib/base64';
import { expandCopies } from './items';
import { buildLabelHtml } from './html';
import { buildEscPos, buildTspl, buildZpl } from './programs';
import { T } from './texts';
import type { LabelItem, PrinterProfile, TagTemplate } from './types';

export interface LabelPrintDeps {
  invoke: (name: string, args: Record<string, unknown>) => Promise<unknown>;
  /** Prints a document through the web view's own print dialog. */
  printFromFrame: (html: string) => Promise<void>;
}

/** Where `print_raw` sends the program, or the reason it cannot be sent yet. */
export function rawTarget(p: PrinterProfile): Record<string, unknown> {
  if (p.connection === 'network') {
    if (!p.host?.trim()) throw new Error(T.enterHost);
    return { kind: 'network', host: p.host, port: p.port || 9100 };
  }
  if (p.connection === 'serial') {
    if (!p.serialPort?.trim()) throw new Error(T.choosePort);
    return { kind: 'serial', port: p.serialPort, baud: p.baud || 9600 };
  }
  if (!p.printer?.trim()) throw new Error(T.choosePrinter);
  return { kind: 'system', printer: p.printer };
}

/** The program for the printer's language, as the bytes sent. */
export function programBytes(p: PrinterProfile, t: TagTemplate, labels: readonly LabelItem[], shopName: string): Uint8Array {
  if (p.language === 'tspl') return new TextEncoder().encode(buildTspl(t, p, labels, shopName));
  if (p.language === 'zpl') return new TextEncoder().encode(buildZpl(t, p, labels, shopName));
  return buildEscPos(t, p, labels, shopName);
}

/**
 * Prints the items' tags (each as many times as its copies) and resolves with the answer to
 * show; rejects with the reason.
 */
export async function printLabels(
  profile: PrinterProfile,
  template: TagTemplate,
  items: readonly LabelItem[],
  shopName: string,
  skip: number,
  deps: LabelPrintDeps,
): Promise<string> {
  if (items.length === 0) throw new Error(T.chooseItem);
  const labels = expandCopies(items);
  if (profile.language === 'system') {
    const html = buildLabelHtml(template, labels, shopName, skip, { title: 'Tags' });
    try {
      await deps.printFromFrame(html);
    } catch {
      throw new Error(T.couldNotPrepare);
    }
    return T.sentToDialog;
  }
  const target = rawTarget(profile);
  // Base64 of the whole program at once: encoding separate slices would put padding mid-stream.
  const dataBase64 = bytesToBase64(programBytes(profile, template, labels, shopName));
  const answer = await deps.invoke('print_raw', { target, dataBase64 });
  return typeof answer === 'string' ? answer : String(answer);
}

/** "3 tags", "1 tag": the copies that a print sends. */
export function tagCount(items: readonly LabelItem[]): string {
  const n = expandCopies(items).length;
  return `${n} ${n === 1 ? 'tag' : 'tags'}`;
}
