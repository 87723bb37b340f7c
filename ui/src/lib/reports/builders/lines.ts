import { metalClassOf } from '../../billTypes';
import { exchangeValue } from '../../computeLine';
import type { ReportColumn, ReportRow } from '../document';
import { dayOf, num, r2, r3, readList, text } from '../helpers';

/** The lines of a stored bill and what the registers show of them. */

export type Line = Record<string, unknown>;

export const billLines = (bill: Record<string, unknown>): Line[] => readList(bill.items);

/** Pieces of a line: 1 when missing or 0. */
export const linePieces = (line: Line): number => num(line.pcs) || 1;

export const lineGross = (line: Line): number => num(line.grossWeight) || num(line.weight);

/**
 * The net weight of a line. Lines typed on the desk store a net weight of 0 (the desk works it
 * out as gross less stone when pricing); reading their gross weight as net would count the
 * stones as metal.
 */
export function lineNet(line: Line): number {
  const stored = num(line.netWeight);
  if (stored) return stored;
  const gross = num(line.grossWeight);
  if (gross) return Math.max(0, gross - num(line.stoneWeight));
  return num(line.weight);
}

export interface LineSums {
  pcs: number;
  gross: number;
  net: number;
}

export function lineSums(lines: readonly Line[]): LineSums {
  let pcs = 0;
  let gross = 0;
  let net = 0;
  for (const l of lines) {
    pcs += linePieces(l);
    gross += lineGross(l);
    net += lineNet(l);
  }
  return { pcs, gross: r3(gross), net: r3(net) };
}

/** One row of the "Items sold" table; `customer` is left out when undefined. */
export function itemRow(bill: Record<string, unknown>, line: Line, customer?: string): ReportRow {
  const row: ReportRow = { date: dayOf(bill.date) || text(bill.date), billNo: text(bill.bill_number) };
  if (customer !== undefined) row.customer = customer;
  return Object.assign(row, {
    item: text(line.name),
    category: text(line.category),
    metal: metalClassOf(line),
    purity: text(line.purity),
    hsn: text(line.hsnCode),
    huid: text(line.huid),
    pcs: linePieces(line),
    gross: r3(lineGross(line)),
    stone: r3(line.stoneWeight),
    net: r3(lineNet(line)),
    rate: r2(line.metalRate),
    making: num(line.makingChargeValue),
    makingType: text(line.makingChargeType),
    amount: r2(line.totalValue),
  });
}

/** The columns of "Items sold"; without the customer for a customer's own statement. */
export function itemColumns(withCustomer: boolean): ReportColumn[] {
  const columns: ReportColumn[] = [
    { key: 'date', label: 'Date', type: 'date' },
    { key: 'billNo', label: 'Bill no' },
    { key: 'customer', label: 'Customer' },
    { key: 'item', label: 'Item' },
    { key: 'category', label: 'Category' },
    { key: 'metal', label: 'Metal' },
    { key: 'purity', label: 'Purity' },
    { key: 'hsn', label: 'HSN' },
    { key: 'huid', label: 'HUID' },
    { key: 'pcs', label: 'Pcs', type: 'number', total: true },
    { key: 'gross', label: 'Gross wt', type: 'weight', total: true },
    { key: 'stone', label: 'Stone wt', type: 'weight', total: true },
    { key: 'net', label: 'Net wt', type: 'weight', total: true },
    { key: 'rate', label: 'Rate/g', type: 'money' },
    { key: 'making', label: 'Making', type: 'number' },
    { key: 'makingType', label: 'Making type' },
    { key: 'amount', label: 'Amount', type: 'money', total: true },
  ];
  return withCustomer ? columns : columns.filter((c) => c.key !== 'customer');
}

/** The value of one exchange entry, to the paisa. */
export const exchangeEntryValue = (entry: unknown): number => r2(exchangeValue(entry));
