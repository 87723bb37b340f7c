import { formatIndian } from '../format';
import { roundTo } from '../money';
import type { ReportColumn, ReportRow, ReportTable, SummaryFigure, ValueKind } from './document';

/**
 * How report values read: on screen and in spreadsheets money carries "₹", in PDFs "Rs. " (the
 * PDF's built-in fonts have no rupee sign). The CSV and XLSX writers use the plain forms below.
 */

export const RUPEE = '₹';
export const PDF_RUPEE = 'Rs. ';

/** Kinds whose columns hold numbers: right-aligned in PDFs, numeric cells in spreadsheets. */
export const NUMERIC_KINDS: ReadonlySet<ValueKind> = new Set<ValueKind>(['money', 'weight', 'number', 'percent']);

export const isNumericKind = (kind: ValueKind | undefined): boolean => kind !== undefined && NUMERIC_KINDS.has(kind);

/** Nothing to show: missing, null or empty text. */
export const isEmptyValue = (value: unknown): boolean => value === undefined || value === null || value === '';

const NUMBER_TEXT = /^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i;

/** The number a value stands for (a finite number, or text of digits), else null. */
export function numberOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!NUMBER_TEXT.test(text)) return null;
  const n = Number(text);
  return Number.isFinite(n) ? n : null;
}

/** A value as plain text; a Date as its local YYYY-MM-DDTHH:MM:SS. */
export function textOf(value: unknown): string {
  if (isEmptyValue(value)) return '';
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : localIso(value);
  return String(value);
}

const pad = (n: number) => String(n).padStart(2, '0');
const localIso = (d: Date) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})/;
const ISO_MOMENT = /^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})/;

/** "2026-03-05…" → "05/03/2026"; any other text unchanged. */
export function formatDateValue(value: unknown): string {
  const text = textOf(value);
  const m = ISO_DAY.exec(text);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : text;
}

/** "2026-03-05T14:07…" or "2026-03-05 14:07…" → "05/03/2026 14:07"; else as a date. */
export function formatDateTimeValue(value: unknown): string {
  const text = textOf(value);
  const m = ISO_MOMENT.exec(text);
  return m ? `${m[3]}/${m[2]}/${m[1]} ${m[4]}:${m[5]}` : formatDateValue(text);
}

/** A number without binary noise: 0.1 + 0.2 reads "0.3". */
export const plainNumber = (n: number): string => String(Number(n.toPrecision(15)));

/** `n` with exactly `decimals` places, no grouping; never "-0.00". */
export function fixed(n: number, decimals: number): string {
  const r = roundTo(n, decimals);
  return (r === 0 ? 0 : r).toFixed(decimals);
}

/**
 * A report value as text for its kind: money "₹23,45,678.90" (Indian grouping, the sign before
 * the symbol), weight "12.345 g", number as plain text (non-numbers 0), percent "12.50%", date
 * "05/03/2026", datetime "05/03/2026 14:07". Empty values give ''. Text that does not read as a
 * number in a money, weight or percent column is shown as it is.
 */
export function formatValue(value: unknown, kind?: ValueKind, symbol: string = RUPEE): string {
  if (isEmptyValue(value)) return '';
  switch (kind) {
    case 'money': {
      const n = numberOf(value);
      if (n === null) return textOf(value);
      const text = formatIndian(n, 2);
      return text.startsWith('-') ? `-${symbol}${text.slice(1)}` : `${symbol}${text}`;
    }
    case 'weight': {
      const n = numberOf(value);
      return n === null ? textOf(value) : `${fixed(n, 3)} g`;
    }
    case 'percent': {
      const n = numberOf(value);
      return n === null ? textOf(value) : `${fixed(n, 2)}%`;
    }
    case 'number':
      return plainNumber(numberOf(value) ?? 0);
    case 'date':
      return formatDateValue(value);
    case 'datetime':
      return formatDateTimeValue(value);
    default:
      return textOf(value);
  }
}

/**
 * A headline figure's text: by its kind, "number" when it has none. A figure without a kind whose
 * value is text that is not a number (a name, a status) is shown as it is rather than as 0.
 */
export function formatFigure(figure: SummaryFigure, symbol: string = RUPEE): string {
  const kind = figure.type ?? (numberOf(figure.value) !== null ? 'number' : undefined);
  return formatValue(figure.value, kind, symbol);
}

/** Decimals a summed column is rounded to, so the totals carry no binary noise. */
const SUM_DECIMALS: Partial<Record<ValueKind, number>> = { money: 2, percent: 2, weight: 3 };

function columnSum(rows: ReportRow[], column: ReportColumn): number {
  // Compensated (Neumaier) summation: a month's 75,000 amounts would otherwise drift by paise.
  let sum = 0;
  let carry = 0;
  for (const row of rows) {
    const n = numberOf(row[column.key]) ?? 0;
    const t = sum + n;
    carry += Math.abs(sum) >= Math.abs(n) ? sum - t + n : n - t + sum;
    sum = t;
  }
  sum += carry;
  const decimals = column.type ? SUM_DECIMALS[column.type] : undefined;
  return decimals === undefined ? Number(sum.toPrecision(15)) : roundTo(sum, decimals);
}

/**
 * The totals row of a table, or null when no column is summed: each total column holds the sum
 * of its values read as numbers (non-numbers count 0); the first column says "Total" unless it
 * is summed itself; the rest are empty.
 */
export function totalsRow(table: ReportTable): ReportRow | null {
  if (!table.columns.some((c) => c.total)) return null;
  const row: ReportRow = {};
  table.columns.forEach((column, i) => {
    if (column.total) row[column.key] = columnSum(table.rows, column);
    else row[column.key] = i === 0 ? 'Total' : '';
  });
  return row;
}

/** The shop lines at the top of a PDF and of the workbook's Summary sheet (from the print settings). */
export interface ShopHeading {
  shopName?: string;
  shopAddress?: string;
  shopPhone?: string;
  shopGstin?: string;
}

/** The shop's name, "Orvenil" while none is set. */
export const shopDisplayName = (shop: ShopHeading): string => shop.shopName?.trim() || 'Orvenil';
