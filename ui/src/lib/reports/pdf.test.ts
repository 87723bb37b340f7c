import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { BUILD_CANCELLED, type ReportColumn, type ReportDocument } from './document';
import { EMPTY_TABLE_TEXT, generatedStamp, pdfLandscape, pdfText, reportPdf } from './pdf';
import { billsTable, sampleDocument } from './testing/sampleDocument';

const dir = mkdtempSync(join(tmpdir(), 'report-pdf-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

let files = 0;
/** The PDF's pages as text (pdftotext keeps the layout), and its page size in points. */
function readPdf(bytes: Uint8Array): { pages: string[]; size: string } {
  const file = join(dir, `r${++files}.pdf`);
  writeFileSync(file, bytes);
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
  const size = /Page size:\s+([\d.]+ x [\d.]+)/.exec(info)?.[1] ?? '';
  return { pages: text.split('\f').filter((p) => p.trim() !== ''), size };
}

const PORTRAIT = '595.28 x 841.89';
const LANDSCAPE = '841.89 x 595.28';
const now = new Date(2026, 2, 5, 14, 7);
const shop = { shopName: 'Lakshmi Jewellers', shopAddress: '12 MG Road, Jaipur', shopPhone: '98765 43210', shopGstin: '08ABCDE1234F1Z5' };

const columns = (n: number): ReportColumn[] => Array.from({ length: n }, (_, i) => ({ key: `c${i}`, label: `C${i}` }));

describe('pdfLandscape', () => {
  it.each([
    [8, false, false],
    [9, false, true],
    [10, false, true],
    [3, true, true],
  ])('%i columns, landscape asked %s: %s', (n, asked, landscape) => {
    const doc: ReportDocument = { title: 'T', fileName: 't', landscape: asked, tables: [{ name: 'A', columns: columns(3), rows: [] }, { name: 'B', columns: columns(n), rows: [] }] };
    expect(pdfLandscape(doc)).toBe(landscape);
  });
});

describe('pdfText', () => {
  it.each([
    ['₹1,500.00', 'Rs. 1,500.00'],
    ['Paid ₹ 50', 'Paid Rs. 50'],
    ['01/03/2026 – 31/03/2026 · ok', '01/03/2026 – 31/03/2026 · ok'],
    ['राम Jewellers', '??? Jewellers'],
    ['a\tb\r\nc', 'a b\nc'],
  ])('%j draws as %j', (text, drawn) => {
    expect(pdfText(text)).toBe(drawn);
  });
});

describe('generatedStamp', () => {
  it('is the day, short month and 24-hour time', () => {
    expect(generatedStamp(now)).toBe('05 Mar 2026, 14:07');
    expect(generatedStamp(new Date(2026, 11, 31, 0, 5))).toBe('31 Dec 2026, 00:05');
  });
});

describe('reportPdf', () => {
  it('writes the heading, summary, table with rupee totals, note and footer', async () => {
    const { pages, size } = readPdf(await reportPdf(sampleDocument(), shop, { now }));
    expect(size).toBe(PORTRAIT);
    expect(pages).toHaveLength(1);
    const text = pages[0]!;
    for (const expected of [
      'Lakshmi Jewellers',
      '12 MG Road, Jaipur · 98765 43210 · GSTIN 08ABCDE1234F1Z5',
      'Sales register',
      '01/03/2026 – 31/03/2026',
      'Estimates included',
      'Rs. 23,46,679.00',
      'Top customer',
      'Rs. 23,45,678.90',
      '12.345 g',
      '3.00%',
      'Estimates are included.',
      'Generated 05 Mar 2026, 14:07 · Orvenil',
      'Page 1 of 1',
    ]) {
      expect(text).toContain(expected);
    }
    // The totals row: "Total", the weight and money sums, on one line.
    expect(text).toMatch(/Total\s+13\.845 g\s+3\s+Rs\. 23,46,679\.00/);
    // One table: no table name above it.
    expect(text).not.toMatch(/^\s*Bills\s*$/m);
  });

  it('names each of several tables, says when one is empty and goes landscape for a wide table', async () => {
    const wide: ReportDocument = {
      title: 'GSTR-1',
      period: 'March 2026',
      fileName: 'gstr1',
      tables: [billsTable(), { name: 'HSN summary', columns: columns(10), rows: [] }],
    };
    const { pages, size } = readPdf(await reportPdf(wide, {}, { now }));
    expect(size).toBe(LANDSCAPE);
    const text = pages.join('\n');
    expect(text).toContain('Orvenil');
    expect(text).toMatch(/^\s*Bills\s*$/m);
    expect(text).toMatch(/^\s*HSN summary\s*$/m);
    expect(text).toContain(EMPTY_TABLE_TEXT);
    expect(text).toContain(`Page 1 of ${pages.length}`);
  });

  it('lays a big table out in slices: every row once, a header on each page, totals only at the end', async () => {
    const table = billsTable();
    const rows = Array.from({ length: 150 }, (_, i) => ({ ...table.rows[i % 2]!, bill: `INV-${1000 + i}` }));
    const doc: ReportDocument = { title: 'Sales register', fileName: 's', tables: [{ ...table, rows }] };
    const progress: number[] = [];
    const bytes = await reportPdf(doc, shop, { now, sliceRows: 16, control: { onProgress: (done) => progress.push(done) } });
    const { pages } = readPdf(bytes);
    expect(pages.length).toBeGreaterThan(2);

    const bills = pages.join('\n').match(/INV-\d+/g)!;
    expect(bills).toEqual(rows.map((r) => r.bill));
    pages.forEach((page, i) => {
      expect(page.match(/Bill No\./g), `header on page ${i + 1}`).toHaveLength(1);
      expect(page).toContain(`Page ${i + 1} of ${pages.length}`);
    });
    const totals = pages.map((p) => (p.match(/^\s*Total\s/gm) ?? []).length);
    expect(totals).toEqual([...totals.slice(0, -1).map(() => 0), 1]);
    expect(progress.at(-1)).toBe(150);
  });

  it('stops when the build is cancelled', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(reportPdf(sampleDocument(), {}, { control: { signal: controller.signal } })).rejects.toThrow(BUILD_CANCELLED);
  });
});
