import { describe, expect, it } from 'vitest';
import { coversInvoiceText, documentTitle, escapeTitle, fitFactor, inlineFonts, pageRules } from './printDocument';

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

describe('fonts carried inside the document', () => {
  it.each([
    [null, true],
    ['U+0000-00FF,U+0131', true],
    ['U+0100-02BA,U+20A0-20AB,U+20AD-20C0', true],
    ['U+0460-052F,U+20B4', false],
    ['U+1F00-1FFF', false],
  ])('unicode-range %s covers the invoice: %s', (range, covers) => {
    expect(coversInvoiceText(range)).toBe(covers);
  });

  it('inlines the faces the invoice needs and leaves the rest, and a font that fails, as references', async () => {
    const css = [
      '@font-face { font-family: X; src: url("https://app/latin.woff2") format("woff2"); unicode-range: U+0000-00FF; }',
      '@font-face { font-family: X; src: url(https://app/greek.woff2) format("woff2"); unicode-range: U+0370-03FF; }',
      '@font-face { font-family: Y; src: url(https://app/missing.woff2); }',
      'body { background: url(https://app/bg.png); }',
    ].join('\n');
    const load = async (url: string) => {
      if (url.includes('missing')) throw new Error('404');
      return `data:font/woff2;base64,${btoa(url)}`;
    };
    const out = await inlineFonts(css, load);
    expect(out).toContain(`src: url("data:font/woff2;base64,${btoa('https://app/latin.woff2')}") format("woff2")`);
    expect(out).toContain('url(https://app/greek.woff2)');
    expect(out).toContain('url(https://app/missing.woff2)');
    expect(out).toContain('body { background: url(https://app/bg.png); }');
  });
});
