import { describe, expect, it } from 'vitest';
import { csvBytes, csvField, csvValue, reportCsv } from './csv';
import type { ReportDocument, ReportTable, ValueKind } from './document';
import { billsTable, sampleDocument } from './testing/sampleDocument';

describe('csvValue', () => {
  const cases: [unknown, ValueKind | undefined, string][] = [
    [2345678.9, 'money', '2345678.90'],
    ['-12.5', 'money', '-12.50'],
    [12.3456, 'weight', '12.346'],
    ['', 'money', ''],
    [null, 'weight', ''],
    ['2026-03-05', 'date', '05/03/2026'],
    ['2026-03-05T14:07:00', 'datetime', '05/03/2026 14:07'],
    [3, 'percent', '3'],
    [7, 'number', '7'],
    ['INV-1', undefined, 'INV-1'],
  ];
  it.each(cases)('%j as %s is %j', (value, kind, text) => {
    expect(csvValue(value, kind)).toBe(text);
  });
});

describe('csvField', () => {
  it.each([
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['', ''],
  ])('%j is written %j', (text, field) => {
    expect(csvField(text)).toBe(field);
  });
});

describe('reportCsv', () => {
  it('writes one table without its name, with the totals row and no final line feed', () => {
    expect(reportCsv(sampleDocument())).toBe(
      [
        'Date,Bill No.,Customer,Net Wt,GST %,Pcs,Total',
        '05/03/2026 14:07,INV-1,"Asha, ""Gold"" Buyer",12.345,3,2,2345678.90',
        '06/03/2026 09:30,INV-2,Ravi,1.500,3,1,1000.10',
        'Total,,,13.845,,3,2346679.00',
      ].join('\n'),
    );
  });

  it('heads each of several tables with its name, an empty line before all but the first', () => {
    const small = (name: string): ReportTable => ({ name, columns: [{ key: 'a', label: 'A' }], rows: [{ a: name.toLowerCase() }] });
    const doc: ReportDocument = { title: 'T', fileName: 't', tables: [small('One'), small('Two, too'), small('Three')] };
    expect(reportCsv(doc).split('\n')).toEqual(['One', 'A', 'one', '', '"Two, too"', 'A', '"two, too"', '', 'Three', 'A', 'three']);
  });

  it('writes a table without rows as its header (and totals when it sums)', () => {
    const doc: ReportDocument = { title: 'T', fileName: 't', tables: [{ ...billsTable(), rows: [] }] };
    expect(reportCsv(doc)).toBe('Date,Bill No.,Customer,Net Wt,GST %,Pcs,Total\nTotal,,,0.000,,0,0.00');
  });
});

describe('csvBytes', () => {
  it('is UTF-8 with a byte-order mark', () => {
    const doc: ReportDocument = { title: 'T', fileName: 't', tables: [{ name: 'X', columns: [{ key: 'a', label: '₹ Rate' }], rows: [] }] };
    const bytes = csvBytes(doc);
    expect(Array.from(bytes.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe('₹ Rate');
  });
});
