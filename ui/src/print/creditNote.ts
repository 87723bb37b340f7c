import type { CreditNote } from '../lib/billActions';
import { toNumber } from '../lib/format';
import { round2 } from '../lib/money';

/** What a credit note page shows: its lines and the rows that add up to the credit. */

export interface CreditNoteLine {
  name: string;
  huid: string;
  hsn: string;
  purity: string;
  gross: number;
  net: number;
  /** The line's amount on the invoice, before the bill's discount and tax. */
  amount: number;
}

const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '');

/** A tax's rate as the note prints it: "1.5%", "3%"; empty when there is no taxable value. */
export function taxRate(tax: number, taxable: number): string {
  if (!(taxable > 0) || !(tax > 0)) return '';
  return `${Math.round((tax / taxable) * 10000) / 100}%`;
}

export function creditNoteFigures(note: CreditNote): { lines: CreditNoteLine[]; rows: [string, number][] } {
  const lines = (note.lines ?? []).map((l) => {
    const gross = toNumber(l.grossWeight);
    return {
      name: text(l.name) || '—',
      huid: text(l.huid),
      hsn: text(l.hsnCode) || '7113',
      purity: text(l.purity),
      gross,
      net: Math.max(0, gross - toNumber(l.stoneWeight)),
      amount: round2(toNumber(l.totalValue)),
    };
  });
  const taxable = round2(toNumber(note.taxableValue));
  const goods = round2(lines.reduce((sum, l) => sum + l.amount, 0));
  const rows: [string, number][] = [];
  if (goods > taxable + 0.005) {
    rows.push(['Value of goods', goods], ['Less discount', round2(goods - taxable)]);
  }
  rows.push(['Taxable value', taxable]);
  const igst = round2(toNumber(note.igst));
  if (igst > 0) {
    rows.push([`IGST @ ${taxRate(igst, taxable)}`, igst]);
  } else {
    rows.push([`CGST @ ${taxRate(toNumber(note.cgst), taxable) || '0%'}`, round2(toNumber(note.cgst))]);
    rows.push([`SGST @ ${taxRate(toNumber(note.sgst), taxable) || '0%'}`, round2(toNumber(note.sgst))]);
  }
  return { lines, rows };
}
