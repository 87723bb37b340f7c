import { describe, expect, it } from 'vitest';
import type { CreditNote } from '../lib/billActions';
import { creditNoteFigures, taxRate } from './creditNote';

const note = (over: Partial<CreditNote>): CreditNote => ({
  id: 'r1',
  number: 'CN-1',
  date: '2026-12-14T10:00:00',
  billNumber: '1042',
  billDate: '2026-12-01T11:00:00',
  lines: [],
  taxableValue: 0,
  cgst: 0,
  sgst: 0,
  igst: 0,
  total: 0,
  ...over,
});

describe('credit note figures', () => {
  it('lists the lines with weights and shows the discount the taxable value carries', () => {
    const f = creditNoteFigures(
      note({
        lines: [{ name: 'Ring', grossWeight: 5.25, stoneWeight: '0.25', purity: '22K', huid: 'AB12CD', totalValue: 40000 }],
        taxableValue: 38000,
        cgst: 570,
        sgst: 570,
        total: 39140,
      }),
    );
    expect(f.lines).toEqual([{ name: 'Ring', huid: 'AB12CD', hsn: '7113', purity: '22K', gross: 5.25, net: 5, amount: 40000 }]);
    expect(f.rows).toEqual([
      ['Value of goods', 40000],
      ['Less discount', 2000],
      ['Taxable value', 38000],
      ['CGST @ 1.5%', 570],
      ['SGST @ 1.5%', 570],
    ]);
  });

  it('an inter-state note shows IGST alone, and no discount row when there was none', () => {
    const f = creditNoteFigures(note({ lines: [{ name: 'Chain', totalValue: 10000 }], taxableValue: 10000, igst: 300, total: 10300 }));
    expect(f.rows).toEqual([
      ['Taxable value', 10000],
      ['IGST @ 3%', 300],
    ]);
  });

  it.each([
    [150, 10000, '1.5%'],
    [0, 10000, ''],
    [30, 0, ''],
  ])('tax %d on %d is printed as "%s"', (tax, taxable, rate) => {
    expect(taxRate(tax, taxable)).toBe(rate);
  });
});
