import ExcelJS from 'exceljs';
import { describe, expect, it } from 'vitest';
import type { ReportDocument } from './document';
import { billsTable, sampleDocument } from './testing/sampleDocument';
import { cellValue, columnWidth, reportXlsx } from './xlsx';

async function readBack(bytes: Uint8Array): Promise<ExcelJS.Workbook> {
  const wb = new ExcelJS.Workbook();
  await wb.xlsx.load(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);
  return wb;
}

const rowValues = (ws: ExcelJS.Worksheet, n: number) => (ws.getRow(n).values as unknown[]).slice(1);

describe('cellValue', () => {
  it.each([
    [null, 'money', null],
    ['', undefined, null],
    ['1000.1', 'money', 1000.1],
    ['n/a', 'money', 'n/a'],
    [3, 'percent', 3],
    ['12', undefined, '12'],
    ['2026-03-05T14:07:00', 'datetime', '05/03/2026 14:07'],
    ['2026-03-05', 'date', '05/03/2026'],
    [{ nested: true }, undefined, '[object Object]'],
  ] as const)('%j as %s holds %j', (value, kind, cell) => {
    expect(cellValue(value, kind)).toEqual(cell);
  });
});

describe('columnWidth', () => {
  it('takes the given width, else fits label and values between 10 and 48', () => {
    const table = billsTable();
    const [date, bill, customer] = table.columns;
    expect(columnWidth({ ...bill!, width: 7 }, table)).toBe(7);
    expect(columnWidth(bill!, table)).toBe(10);
    expect(columnWidth(date!, table)).toBe('05/03/2026 14:07'.length + 2);
    expect(columnWidth(customer!, table)).toBe('Asha, "Gold" Buyer'.length + 2);
    const long = { ...table, rows: [{ customer: 'x'.repeat(80) }] };
    expect(columnWidth(customer!, long)).toBe(48);
  });
});

describe('reportXlsx', () => {
  it('writes a Summary sheet, then a sheet per table with formats, borders, totals, frozen header and filter', async () => {
    const doc = sampleDocument();
    doc.tables.push({ ...billsTable(), rows: [] });
    const wb = await readBack(await reportXlsx(doc, { shopName: 'Lakshmi Jewellers' }));
    expect(wb.worksheets.map((ws) => ws.name)).toEqual(['Summary', 'Bills', 'Bills 2']);

    const summary = wb.getWorksheet('Summary')!;
    expect(rowValues(summary, 1)).toEqual(['Lakshmi Jewellers']);
    expect(rowValues(summary, 2)).toEqual(['Sales register']);
    expect(rowValues(summary, 3)).toEqual(['01/03/2026 – 31/03/2026']);
    expect(rowValues(summary, 4)).toEqual(['Estimates included']);
    expect(rowValues(summary, 5)).toEqual([]);
    expect(rowValues(summary, 6)).toEqual(['Figure', 'Value']);
    expect(rowValues(summary, 7)).toEqual(['Bills', 2]);
    expect(summary.getCell('B7').numFmt).toBeUndefined();
    expect(summary.getCell('B8').value).toBe(2346679);
    expect(summary.getCell('B8').numFmt).toBe('"₹"#,##,##0.00');
    expect(summary.getCell('B9').numFmt).toBe('0.000');
    expect(summary.getCell('B10').value).toBe('Asha');
    expect(summary.getCell('A1').font).toMatchObject({ bold: true, size: 14 });
    expect(summary.getCell('A2').font).toMatchObject({ bold: true, size: 12 });
    expect(summary.getCell('A6').fill).toMatchObject({ fgColor: { argb: 'FF111827' } });
    expect([summary.getColumn(1).width, summary.getColumn(2).width]).toEqual([34, 22]);

    const bills = wb.getWorksheet('Bills')!;
    expect(rowValues(bills, 1)).toEqual(['Date', 'Bill No.', 'Customer', 'Net Wt', 'GST %', 'Pcs', 'Total']);
    const head = bills.getCell('A1');
    expect(head.font).toMatchObject({ bold: true, color: { argb: 'FFFFFFFF' } });
    expect(head.fill).toMatchObject({ type: 'pattern', pattern: 'solid', fgColor: { argb: 'FF111827' } });
    expect(head.alignment).toMatchObject({ vertical: 'middle', wrapText: true });

    expect(rowValues(bills, 2)).toEqual(['05/03/2026 14:07', 'INV-1', 'Asha, "Gold" Buyer', 12.345, 3, 2, 2345678.9]);
    expect(rowValues(bills, 3)).toEqual(['06/03/2026 09:30', 'INV-2', 'Ravi', 1.5, 3, 1, 1000.1]);
    expect(['D2', 'E2', 'F2', 'G2'].map((a) => bills.getCell(a).numFmt)).toEqual(['0.000', '0.00"%"', '0', '"₹"#,##,##0.00']);
    expect(bills.getCell('B2').border).toMatchObject({
      top: { style: 'thin', color: { argb: 'FFE5E7EB' } },
      bottom: { style: 'thin', color: { argb: 'FFE5E7EB' } },
    });

    expect(rowValues(bills, 4)).toEqual(['Total', undefined, undefined, 13.845, undefined, 3, 2346679]);
    expect(bills.getCell('B4').fill).toMatchObject({ fgColor: { argb: 'FFF3F4F6' } });
    const total = bills.getCell('G4');
    expect(total.font).toMatchObject({ bold: true });
    expect(total.fill).toMatchObject({ fgColor: { argb: 'FFF3F4F6' } });
    expect(total.numFmt).toBe('"₹"#,##,##0.00');
    expect(bills.rowCount).toBe(4);

    expect(bills.views[0]).toMatchObject({ state: 'frozen', ySplit: 1 });
    expect(bills.autoFilter).toBe('A1:G3');

    const empty = wb.getWorksheet('Bills 2')!;
    expect(empty.views[0]).toMatchObject({ state: 'frozen', ySplit: 1 });
    expect(empty.autoFilter).toBeUndefined();
    expect(rowValues(empty, 2)).toEqual(['Total', undefined, undefined, 0, undefined, 0, 0]);
  });

  it('leaves out the Summary sheet without figures and still opens with no tables', async () => {
    const doc: ReportDocument = { title: 'Stock in hand', fileName: 'stock', tables: [{ name: 'Summary', columns: [{ key: 'a', label: 'A' }], rows: [{ a: 1 }] }] };
    const wb = await readBack(await reportXlsx(doc));
    expect(wb.worksheets.map((ws) => ws.name)).toEqual(['Summary']);
    expect(wb.getWorksheet('Summary')!.getCell('A2').value).toBe(1);

    const bare = await readBack(await reportXlsx({ title: 'Nothing', fileName: 'n', tables: [] }));
    expect(bare.worksheets).toHaveLength(1);
  });
});
