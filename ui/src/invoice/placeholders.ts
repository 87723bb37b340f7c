import { formatMoney, toNumber } from '../lib/format';
import type { PrintSettings } from '../shell/printSettings';
import { rupeesInWords } from './amountInWords';
import type { BillView } from './types';
import { docTitle, lineViews, shortDate, WALK_IN } from './values';

/**
 * The `{{key}}` placeholders of design texts and QR codes, with the sample the designer shows:
 * the values of the customizer's sample bill.
 */
export const PLACEHOLDERS = [
  { key: 'shopName', sample: 'Your Shop Name' },
  { key: 'shopAddress', sample: 'Shop address' },
  { key: 'shopPhone', sample: '+91 98765 43210' },
  { key: 'shopGstin', sample: '24ABCDE1234F1Z5' },
  { key: 'docTitle', sample: 'TAX INVOICE' },
  { key: 'billNumber', sample: '42' },
  { key: 'date', sample: '23/10/2026' },
  { key: 'customerName', sample: 'Kavya Raghunathan' },
  { key: 'customerPhone', sample: '98765 43210' },
  { key: 'customerAddress', sample: 'MG Road, Vadodara' },
  { key: 'customerGstin', sample: '' },
  { key: 'totalPcs', sample: '5' },
  { key: 'totalNetWeight', sample: '29.500 g' },
  { key: 'subtotal', sample: '₹2,05,842.00' },
  { key: 'gstTotal', sample: '₹6,175.26' },
  { key: 'grandTotal', sample: '₹2,12,017.26' },
  { key: 'oldGoldValue', sample: '₹26,950.00' },
  { key: 'finalPayable', sample: '₹1,85,067.00' },
  { key: 'amountInWords', sample: 'Rupees One Lakh Eighty Five Thousand Sixty Seven Only' },
  { key: 'amountPaid', sample: '₹1,60,000.00' },
  { key: 'balanceDue', sample: '₹25,067.00' },
  { key: 'notes', sample: 'Thank you!' },
] as const;

export type PlaceholderKey = (typeof PLACEHOLDERS)[number]['key'];
export type PlaceholderValues = Record<PlaceholderKey, string>;

export const SAMPLE_VALUES: PlaceholderValues = Object.fromEntries(PLACEHOLDERS.map((p) => [p.key, p.sample])) as PlaceholderValues;

const text = (v: unknown): string => (v == null ? '' : String(v));

/** The value of every placeholder on this bill. */
export function placeholderValues(
  bill: BillView,
  settings: Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin'>,
  now: Date = new Date(),
): PlaceholderValues {
  const lines = lineViews(bill);
  const c = bill.customer;
  return {
    shopName: text(settings.shopName),
    shopAddress: text(settings.shopAddress),
    shopPhone: text(settings.shopPhone),
    shopGstin: text(settings.shopGstin),
    docTitle: docTitle(bill),
    billNumber: text(bill.billNumber),
    date: shortDate(bill.date, now),
    customerName: text(c?.name).trim() || WALK_IN,
    customerPhone: text(c?.phone),
    customerAddress: [text(c?.address).trim(), text(c?.city).trim()].filter(Boolean).join(', '),
    customerGstin: text(c?.gstin),
    totalPcs: String(lines.reduce((sum, l) => sum + l.pcs, 0)),
    totalNetWeight: `${lines.reduce((sum, l) => sum + l.netWeight, 0).toFixed(3)} g`,
    subtotal: formatMoney(toNumber(bill.subtotal)),
    gstTotal: formatMoney(toNumber(bill.gstTotal)),
    grandTotal: formatMoney(toNumber(bill.grandTotal)),
    oldGoldValue: formatMoney(toNumber(bill.oldGoldValue)),
    finalPayable: formatMoney(toNumber(bill.finalPayable)),
    amountInWords: rupeesInWords(toNumber(bill.finalPayable)),
    amountPaid: formatMoney(toNumber(bill.amountPaid)),
    balanceDue: formatMoney(toNumber(bill.balanceDue)),
    notes: text(bill.notes),
  };
}

const KNOWN = new Set<string>(PLACEHOLDERS.map((p) => p.key));

/** `{{key}}` (blanks inside the braces allowed) replaced by its value; unknown keys stay as written. */
export function fillPlaceholders(template: string, values: PlaceholderValues): string {
  return template.replace(/\{\{\s*([A-Za-z0-9_]+)\s*\}\}/g, (whole, key: string) =>
    KNOWN.has(key) ? values[key as PlaceholderKey] : whole,
  );
}
