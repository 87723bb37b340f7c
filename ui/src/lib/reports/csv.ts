import type { ReportColumn, ReportDocument, ReportRow, ReportTable, ValueKind } from './document';
import { fixed, formatDateTimeValue, formatDateValue, isEmptyValue, numberOf, textOf, totalsRow } from './valueFormat';

/**
 * The CSV form of a report: each table as a header line and its rows (with the totals row), the
 * tables headed by their names when there are several. Money and weights are plain digits so a
 * spreadsheet reads them as numbers.
 */

/** A value as a CSV field's text (before quoting). */
export function csvValue(value: unknown, kind?: ValueKind): string {
  if (isEmptyValue(value)) return '';
  switch (kind) {
    case 'date':
      return formatDateValue(value);
    case 'datetime':
      return formatDateTimeValue(value);
    case 'money':
    case 'weight': {
      const n = numberOf(value);
      return n === null ? textOf(value) : fixed(n, kind === 'money' ? 2 : 3);
    }
    default:
      return textOf(value);
  }
}

const NEEDS_QUOTES = /[",\n\r]/;

/** A field quoted when it holds a double quote, a comma or a line break. */
export function csvField(text: string): string {
  return NEEDS_QUOTES.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

const rowLine = (row: ReportRow, columns: ReportColumn[]): string =>
  columns.map((c) => csvField(csvValue(row[c.key], c.type))).join(',');

function tableLines(table: ReportTable, out: string[]): void {
  const { columns } = table;
  out.push(columns.map((c) => csvField(c.label)).join(','));
  for (const row of table.rows) out.push(rowLine(row, columns));
  const totals = totalsRow(table);
  if (totals) out.push(rowLine(totals, columns));
}

/** The document as CSV text: "," between fields, "\n" between lines, no final line feed. */
export function reportCsv(doc: ReportDocument): string {
  const several = doc.tables.length > 1;
  const lines: string[] = [];
  doc.tables.forEach((table, i) => {
    if (several) {
      if (i > 0) lines.push('');
      lines.push(csvField(table.name));
    }
    tableLines(table, lines);
  });
  return lines.join('\n');
}

const BOM = '\uFEFF';

/** The CSV file's bytes: UTF-8 with a byte-order mark, so spreadsheets read "₹" and names right. */
export function csvBytes(doc: ReportDocument): Uint8Array {
  return new TextEncoder().encode(BOM + reportCsv(doc));
}
