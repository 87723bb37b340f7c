import { describe, expect, it } from 'vitest';
import { debtorCsv, exportFileName, exportRows, pdfHeading } from './exportRows';
import { toDebtors, type DebtorRow } from './debtors';

const NOW = new Date(2026, 2, 5, 9, 7, 0);

const rows: DebtorRow[] = [
  {
    id: 'c1', name: 'Asha, Mehta', phone: '9876543210', address: '', advance: 0, outstanding: 125000.5, bills: 2,
    last_bill: '2026-02-28T10:00:00', oldest_bill: '2026-01-02T10:00:00', last_paid: '2026-03-01T11:30:00', last_paid_amount: 2500,
  },
  {
    id: 'c2', name: 'Ravi', phone: '', address: '', advance: 0, outstanding: 800, bills: 1,
    last_bill: '2026-03-04', oldest_bill: '2026-03-04', last_paid: null, last_paid_amount: null,
  },
];
const list = toDebtors(rows, NOW);

describe('the export rows', () => {
  it('numbers the debtors and shows "-" for no phone and no payment', () => {
    expect(exportRows(list)).toEqual([
      ['1', 'Asha, Mehta', '9876543210', '28/02/2026', '2,500.00', '01/03/2026', '1,25,000.50'],
      ['2', 'Ravi', '-', '04/03/2026', '-', '-', '800.00'],
    ]);
  });

  it('writes the CSV with its header, quoting a name with a comma, amounts as plain digits', () => {
    expect(debtorCsv(list).split('\n')).toEqual([
      'S.No,Customer Name,Contact,Last Bill Date,Last Payment Amount,Last Payment Date,Outstanding (Rs)',
      '1,"Asha, Mehta",9876543210,28/02/2026,2500.00,01/03/2026,125000.50',
      '2,Ravi,-,04/03/2026,-,-,800.00',
    ]);
    expect(debtorCsv([])).toBe('S.No,Customer Name,Contact,Last Bill Date,Last Payment Amount,Last Payment Date,Outstanding (Rs)');
  });

  it('names the file by the day and heads the PDF with the count and the total', () => {
    expect(exportFileName(NOW)).toBe('Credit_Payments_20260305');
    expect(pdfHeading(list, NOW)).toEqual(['Credit Payments Report', 'Exported: 05/03/2026 09:07', 'Customers: 2', 'Total Outstanding: Rs. 1,25,800.50']);
  });
});
