import type { ReportDocument, ReportTable } from '../document';

/** Two bills and their items, a summary and a note: small enough to read every cell back. */
export const billsTable = (): ReportTable => ({
  name: 'Bills',
  columns: [
    { key: 'date', label: 'Date', type: 'datetime' },
    { key: 'bill', label: 'Bill No.' },
    { key: 'customer', label: 'Customer' },
    { key: 'weight', label: 'Net Wt', type: 'weight', total: true },
    { key: 'gstRate', label: 'GST %', type: 'percent' },
    { key: 'pieces', label: 'Pcs', type: 'number', total: true },
    { key: 'total', label: 'Total', type: 'money', total: true },
  ],
  rows: [
    { date: '2026-03-05T14:07:00', bill: 'INV-1', customer: 'Asha, "Gold" Buyer', weight: 12.345, gstRate: 3, pieces: 2, total: 2345678.9 },
    { date: '2026-03-06 09:30:00', bill: 'INV-2', customer: 'Ravi', weight: '1.5', gstRate: '3', pieces: 1, total: '1000.1' },
  ],
  note: 'Estimates are included.',
});

export const sampleDocument = (): ReportDocument => ({
  title: 'Sales register',
  period: '01/03/2026 – 31/03/2026',
  subtitle: ['Estimates included'],
  fileName: 'sales-register-2026-03',
  summary: [
    { label: 'Bills', value: 2 },
    { label: 'Sales', value: 2346679, type: 'money' },
    { label: 'Net weight', value: 13.845, type: 'weight' },
    { label: 'Top customer', value: 'Asha' },
  ],
  tables: [billsTable()],
});
