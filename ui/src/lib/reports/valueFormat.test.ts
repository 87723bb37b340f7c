import { describe, expect, it } from 'vitest';
import type { ReportTable, ValueKind } from './document';
import { formatFigure, formatValue, PDF_RUPEE, shopDisplayName, totalsRow } from './valueFormat';

describe('formatValue', () => {
  const cases: [unknown, ValueKind | undefined, string][] = [
    [2345678.9, 'money', '₹23,45,678.90'],
    ['2345678.9', 'money', '₹23,45,678.90'],
    [-50, 'money', '-₹50.00'],
    [0, 'money', '₹0.00'],
    [8133.185, 'money', '₹8,133.19'],
    ['n/a', 'money', 'n/a'],
    [12.3456, 'weight', '12.346 g'],
    [1234.5, 'weight', '1234.500 g'],
    [0, 'weight', '0.000 g'],
    [42, 'number', '42'],
    [0.1 + 0.2, 'number', '0.3'],
    ['7', 'number', '7'],
    ['abc', 'number', '0'],
    [3, 'percent', '3.00%'],
    [12.345, 'percent', '12.35%'],
    ['2026-03-05', 'date', '05/03/2026'],
    ['2026-03-05T14:07:09', 'date', '05/03/2026'],
    ['05/03/2026', 'date', '05/03/2026'],
    ['March 2026', 'date', 'March 2026'],
    ['2026-03-05T14:07:09', 'datetime', '05/03/2026 14:07'],
    ['2026-03-05 09:30', 'datetime', '05/03/2026 09:30'],
    ['2026-03-05', 'datetime', '05/03/2026'],
    ['5/3/2026 2:07 PM', 'datetime', '5/3/2026 2:07 PM'],
    [12.5, undefined, '12.5'],
    ['INV-7', undefined, 'INV-7'],
    [true, undefined, 'true'],
  ];
  it.each(cases)('%j as %s reads %j', (value, kind, text) => {
    expect(formatValue(value, kind)).toBe(text);
  });

  it('gives empty text for empty values of every kind', () => {
    const kinds: (ValueKind | undefined)[] = ['money', 'weight', 'number', 'percent', 'date', 'datetime', undefined];
    for (const kind of kinds) {
      for (const empty of [null, undefined, '']) expect(formatValue(empty, kind), `${String(empty)} as ${kind}`).toBe('');
    }
  });

  it('writes the PDF rupee when asked', () => {
    expect(formatValue(2345678.9, 'money', PDF_RUPEE)).toBe('Rs. 23,45,678.90');
    expect(formatValue(-0.5, 'money', PDF_RUPEE)).toBe('-Rs. 0.50');
  });
});

describe('formatFigure', () => {
  it('reads a figure without a kind as a number, but keeps text', () => {
    expect(formatFigure({ label: 'Bills', value: '12' })).toBe('12');
    expect(formatFigure({ label: 'Top customer', value: 'Asha' })).toBe('Asha');
    expect(formatFigure({ label: 'Sales', value: 1500, type: 'money' }, PDF_RUPEE)).toBe('Rs. 1,500.00');
  });
});

describe('totalsRow', () => {
  const table = (columns: ReportTable['columns'], rows: ReportTable['rows']): ReportTable => ({ name: 'T', columns, rows });

  it('is absent when no column is summed', () => {
    expect(totalsRow(table([{ key: 'a', label: 'A', type: 'money' }], [{ a: 1 }]))).toBeNull();
  });

  it('sums total columns as numbers, labels the first column and leaves the rest empty', () => {
    const t = table(
      [
        { key: 'name', label: 'Name' },
        { key: 'note', label: 'Note' },
        { key: 'amt', label: 'Amount', type: 'money', total: true },
        { key: 'wt', label: 'Weight', type: 'weight', total: true },
      ],
      [
        { name: 'a', amt: 0.1, wt: '1.001' },
        { name: 'b', amt: '0.2', wt: 2 },
        { name: 'c', amt: 'unknown', wt: null },
        { name: 'd' },
      ],
    );
    expect(totalsRow(t)).toEqual({ name: 'Total', note: '', amt: 0.3, wt: 3.001 });
  });

  it('gives no "Total" label when the first column is itself summed', () => {
    const t = table(
      [
        { key: 'pcs', label: 'Pcs', type: 'number', total: true },
        { key: 'item', label: 'Item' },
      ],
      [{ pcs: 2, item: 'Ring' }, { pcs: 3, item: 'Chain' }],
    );
    expect(totalsRow(t)).toEqual({ pcs: 5, item: '' });
  });

  it('keeps a long column of amounts exact to the paisa', () => {
    const rows = Array.from({ length: 100_000 }, (_, i) => ({ amt: 74680.41 + i }));
    const t = table([{ key: 'amt', label: 'Amount', type: 'money', total: true }], rows);
    expect(totalsRow(t)!.amt).toBe(12467991000);
  });

  it('holds zeros for a table without rows', () => {
    expect(totalsRow(table([{ key: 'x', label: 'X' }, { key: 'amt', label: 'A', total: true }], []))).toEqual({ x: 'Total', amt: 0 });
  });
});

describe('shopDisplayName', () => {
  it('falls back to Orvenil', () => {
    expect(shopDisplayName({})).toBe('Orvenil');
    expect(shopDisplayName({ shopName: '  ' })).toBe('Orvenil');
    expect(shopDisplayName({ shopName: 'Lakshmi Jewellers' })).toBe('Lakshmi Jewellers');
  });
});
