import type { ReportColumn, ReportDocument } from '../document';

/** A sales-register-sized document: `rows` rows of 17 columns of every kind. */
export function bigDocument(rows: number): ReportDocument {
  const columns: ReportColumn[] = [
    { key: 'date', label: 'Date', type: 'datetime' },
    { key: 'bill', label: 'Bill No.' },
    { key: 'customer', label: 'Customer' },
    { key: 'phone', label: 'Phone' },
    { key: 'item', label: 'Item' },
    { key: 'metal', label: 'Metal' },
    { key: 'purity', label: 'Purity' },
    { key: 'pieces', label: 'Pcs', type: 'number', total: true },
    { key: 'gross', label: 'Gross Wt', type: 'weight', total: true },
    { key: 'net', label: 'Net Wt', type: 'weight', total: true },
    { key: 'rate', label: 'Rate', type: 'money' },
    { key: 'making', label: 'Making', type: 'money', total: true },
    { key: 'taxable', label: 'Taxable', type: 'money', total: true },
    { key: 'gstRate', label: 'GST %', type: 'percent' },
    { key: 'gst', label: 'GST', type: 'money', total: true },
    { key: 'total', label: 'Total', type: 'money', total: true },
    { key: 'day', label: 'Day', type: 'date' },
  ];
  const data = [];
  for (let i = 0; i < rows; i++) {
    const day = `2026-03-${String((i % 28) + 1).padStart(2, '0')}`;
    data.push({
      date: `${day}T${String(10 + (i % 9)).padStart(2, '0')}:15:00`,
      bill: `INV-${100000 + i}`,
      customer: `Customer number ${i % 977}`,
      phone: `98${String(10000000 + i).slice(0, 8)}`,
      item: i % 3 ? 'Gold chain 22K' : 'Silver anklet pair',
      metal: i % 3 ? 'Gold' : 'Silver',
      purity: i % 3 ? '22K' : '925',
      pieces: 1 + (i % 3),
      gross: 10 + (i % 100) / 7,
      net: 9.5 + (i % 100) / 7,
      rate: 7250.5,
      making: 1200 + (i % 50),
      taxable: 72505.25 + i,
      gstRate: 3,
      gst: 2175.16,
      total: 74680.41 + i,
      day,
    });
  }
  return {
    title: 'Sales register',
    period: '01/03/2026 – 31/03/2026',
    fileName: 'sales-register',
    summary: [{ label: 'Bills', value: rows }, { label: 'Sales', value: 123456789.5, type: 'money' }],
    tables: [{ name: 'Items', columns, rows: data }],
  };
}
