import { computeLine } from '../lib/computeLine';
import { toNumber } from '../lib/format';
import type { BillView } from '../invoice/types';
import { shortDate } from '../invoice/values';
import type { PrintSettings } from '../shell/printSettings';

/** The 32-column thermal receipt: plain ASCII text, and the ESC/POS bytes around it. */

export const RECEIPT_WIDTH = 32;
const DASHES = '-'.repeat(RECEIPT_WIDTH);

/** "₹" as "Rs", accents taken off their letters, everything else outside printable ASCII dropped. */
export function asciiForm(text: string): string {
  return text
    .replace(/₹/g, 'Rs')
    .normalize('NFKD')
    .replace(/[^\x20-\x7E]/g, '');
}

/** Centred in 32 columns, no blanks after it. */
export function centred(text: string): string {
  const t = asciiForm(text).slice(0, RECEIPT_WIDTH);
  if (!t) return '';
  return ' '.repeat(Math.floor((RECEIPT_WIDTH - t.length) / 2)) + t;
}

/** The left text cut to the room the right text leaves, then the right text. */
export function pair(left: string, right: string): string {
  const room = Math.max(0, RECEIPT_WIDTH - right.length);
  return left.slice(0, room).padEnd(room) + right;
}

/** "Rs 1234.50": 2 decimals, no grouping. */
export const receiptMoney = (amount: unknown): string => `Rs ${toNumber(amount).toFixed(2)}`;

export function receiptText(
  bill: BillView,
  settings: Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin'>,
  now: Date = new Date(),
): string {
  const set = (v: unknown) => (v == null ? '' : String(v).trim());
  const lines: string[] = [];
  if (set(settings.shopName)) lines.push(centred(set(settings.shopName)));
  if (set(settings.shopAddress)) lines.push(centred(set(settings.shopAddress)));
  if (set(settings.shopPhone)) lines.push(centred(`Ph: ${set(settings.shopPhone)}`));
  if (set(settings.shopGstin)) lines.push(centred(`GSTIN: ${set(settings.shopGstin)}`));
  lines.push(DASHES);
  lines.push(pair(`Bill: ${asciiForm(set(bill.billNumber)) || '-'}`, shortDate(bill.date, now)));
  const customer = set(bill.customer?.name);
  if (customer) lines.push(`Customer: ${asciiForm(customer)}`.slice(0, RECEIPT_WIDTH));
  lines.push(DASHES, 'Item             Net(g)   Amount', DASHES);
  for (const item of bill.items) {
    const { netWeight, amount } = computeLine(item);
    lines.push(asciiForm(set(item.name)).slice(0, 15).padEnd(15) + netWeight.toFixed(3).padStart(8) + amount.toFixed(0).padStart(9));
  }
  lines.push(DASHES);
  lines.push(pair('Subtotal:', receiptMoney(bill.subtotal)));
  lines.push(pair('GST:', receiptMoney(bill.gstTotal)));
  if (toNumber(bill.discount) !== 0) lines.push(pair('Discount:', `-${receiptMoney(bill.discount)}`));
  lines.push(pair('Total:', receiptMoney(bill.grandTotal)));
  if (bill.oldGoldExchanges.length > 0) lines.push(pair('Old Metal:', `-${receiptMoney(bill.oldGoldValue)}`));
  lines.push(pair('PAYABLE:', receiptMoney(bill.finalPayable)));
  lines.push(DASHES, centred('Thank you for your purchase!'), centred('Please visit again!'));
  return lines.map((l) => `${l}\n`).join('');
}

/** What an installed receipt printer is sent: initialise, the text, four feeds, partial cut. */
export function receiptBytes(text: string): Uint8Array {
  const body = new TextEncoder().encode(text);
  const out = new Uint8Array(2 + body.length + 4 + 3);
  out.set([0x1b, 0x40], 0);
  out.set(body, 2);
  out.set([0x0a, 0x0a, 0x0a, 0x0a, 0x1d, 0x56, 0x01], 2 + body.length);
  return out;
}

