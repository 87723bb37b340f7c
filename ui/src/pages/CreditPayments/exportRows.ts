import { format } from 'date-fns';
import { parseStoredDate } from '../../lib/customerHistory';
import { formatIndian } from '../../lib/format';
import { csvField } from '../../lib/reports/csv';
import type { Debtor } from './debtors';

/** The debtor list as the export files show it: the PDF's grid and the CSV's lines. */

export const PDF_COLUMNS = ['S.No', 'Name', 'Contact', 'Last Bill Date', 'Last Pymt Amt', 'Last Pymt Date', 'Outstanding (Rs)'] as const;
export const CSV_COLUMNS = ['S.No', 'Customer Name', 'Contact', 'Last Bill Date', 'Last Payment Amount', 'Last Payment Date', 'Outstanding (Rs)'] as const;

/** dd/MM/yyyy of a stored date, "-" when there is none. */
export function dayOrDash(stored: string | null): string {
  const at = parseStoredDate(stored);
  return at ? format(at, 'dd/MM/yyyy') : '-';
}

/** One row per debtor, in the order given, every cell as text. */
export function exportRows(list: readonly Debtor[]): string[][] {
  return list.map((d, i) => [
    String(i + 1),
    d.name,
    d.phone || '-',
    dayOrDash(d.lastBillDate),
    d.lastPaymentAmount === null ? '-' : formatIndian(d.lastPaymentAmount),
    d.lastPaymentDate === null ? '-' : dayOrDash(d.lastPaymentDate),
    formatIndian(d.totalOutstanding),
  ]);
}

/** "Credit_Payments_20260315" (the extension is added by the writer). */
export const exportFileName = (now: Date): string => `Credit_Payments_${format(now, 'yyyyMMdd')}`;

/** The lines above the PDF's table. */
export function pdfHeading(list: readonly Debtor[], now: Date): string[] {
  const total = list.reduce((s, d) => s + d.totalOutstanding, 0);
  return ['Credit Payments Report', `Exported: ${format(now, 'dd/MM/yyyy HH:mm')}`, `Customers: ${list.length}`, `Total Outstanding: Rs. ${formatIndian(total)}`];
}

/**
 * The CSV text: a header line and a line per debtor. Amounts are plain digits (no grouping), so
 * a spreadsheet reads them as numbers.
 */
export function debtorCsv(list: readonly Debtor[]): string {
  const lines = [CSV_COLUMNS.map(csvField).join(',')];
  list.forEach((d, i) => {
    lines.push(
      [
        String(i + 1),
        d.name,
        d.phone || '-',
        dayOrDash(d.lastBillDate),
        d.lastPaymentAmount === null ? '-' : d.lastPaymentAmount.toFixed(2),
        d.lastPaymentDate === null ? '-' : dayOrDash(d.lastPaymentDate),
        d.totalOutstanding.toFixed(2),
      ]
        .map(csvField)
        .join(','),
    );
  });
  return lines.join('\n');
}
