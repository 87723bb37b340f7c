import { describe, expect, it } from 'vitest';
import { documentTitle, escapeTitle, fitFactor, pageRules } from './printDocument';

const A4_PX = (297 * 96) / 25.4; // 1122.5 px

describe('fitFactor', () => {
  it.each([
    ['fits', A4_PX - 1, false, 1],
    ['exactly one page', A4_PX, false, 1],
    ['nothing measured', 0, false, 1],
    ['1.2 pages shrink to fit', A4_PX * 1.2, false, 0.833],
    ['1.1 pages', A4_PX * 1.1, false, 0.909],
    ['just at the limit', A4_PX / 0.7, false, 0.7],
    ['1.5 pages print unscaled over two', A4_PX * 1.5, false, 1],
    ['landscape never shrinks', A4_PX * 1.2, true, 1],
  ])('%s', (_name, content, landscape, zoom) => {
    expect(fitFactor(content, 297, landscape)).toBe(zoom);
  });
});

describe('the document around the page', () => {
  it.each([
    [{ isQuotation: true, billNumber: 'EST-4' }, 'Estimate_EST-4'],
    [{ isQuotation: false, billNumber: '17' }, 'Invoice_17'],
    [{ isQuotation: false, billNumber: '  ' }, 'Invoice_draft'],
  ])('title %#', (bill, title) => {
    expect(documentTitle(bill)).toBe(title);
  });

  it('escapes the title', () => {
    expect(escapeTitle('Invoice_<a & "b">')).toBe('Invoice_&lt;a &amp; &quot;b&quot;&gt;');
  });

  it('sizes the sheet and widens the page by the fit factor', () => {
    const rules = pageRules(210, 297, 0.833);
    expect(rules).toContain('@page { size: 210mm 297mm; margin: 0; }');
    expect(rules).toContain('width: 252.10mm !important; zoom: 0.833;');
    expect(rules).toContain('[data-layout="design"] { max-height: 297mm !important; }');
  });
});
