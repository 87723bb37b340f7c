import { PAGE_ID } from '../invoice/InvoicePage';

/** The self-contained HTML document a printer is given: the invoice page with the page's styles. */

export interface PaperMm {
  widthMm: number;
  heightMm: number;
}

export const PAPER: Record<'A4' | 'A5', PaperMm> = {
  A4: { widthMm: 210, heightMm: 297 },
  A5: { widthMm: 148, heightMm: 210 },
};

const PX_PER_MM = 96 / 25.4;

/**
 * How far a portrait page is shrunk to fit one sheet: 1 when it fits (or in landscape), the
 * ratio rounded down to 3 decimals when that is at least 0.7; a page that would need more
 * shrinking than that runs onto further sheets at full size.
 */
export function fitFactor(contentHeightPx: number, heightMm: number, landscape: boolean): number {
  if (landscape) return 1;
  const pagePx = heightMm * PX_PER_MM;
  if (!(contentHeightPx > 0) || contentHeightPx <= pagePx) return 1;
  const ratio = pagePx / contentHeightPx;
  return ratio >= 0.7 ? Math.floor(ratio * 1000 + 1e-9) / 1000 : 1;
}

/** "Estimate_42", "Invoice_7", "Invoice_draft". */
export function documentTitle(bill: { isQuotation: boolean; billNumber?: string }): string {
  return `${bill.isQuotation ? 'Estimate' : 'Invoice'}_${bill.billNumber?.trim() || 'draft'}`;
}

export const escapeTitle = (title: string): string =>
  title.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

/** Relative url(...) references made absolute against the sheet they came from. */
function absoluteUrls(css: string, base: string): string {
  return css.replace(/url\((['"]?)([^'")]+)\1\)/g, (whole, quote: string, url: string) => {
    if (/^(data:|[a-z][a-z0-9+.-]*:|#)/i.test(url)) return whole;
    try {
      return `url(${quote}${new URL(url, base).href}${quote})`;
    } catch {
      return whole;
    }
  });
}

/** Every rule of the page's style sheets; a sheet that cannot be read is imported by address instead. */
export function collectStyles(doc: Document): string {
  const imports: string[] = [];
  const rules: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    try {
      const base = sheet.href ?? doc.baseURI;
      for (const rule of Array.from(sheet.cssRules)) rules.push(absoluteUrls(rule.cssText, base));
    } catch {
      if (sheet.href) imports.push(`@import url("${sheet.href}");`);
    }
  }
  return [...imports, ...rules].join('\n');
}

/** The rules that put the page on the sheet: size, no margins, exact colours, the fit factor. */
export function pageRules(widthMm: number, heightMm: number, zoom: number): string {
  const page = `#${PAGE_ID}`;
  return [
    `@page { size: ${widthMm}mm ${heightMm}mm; margin: 0; }`,
    `html, body { margin: 0 !important; padding: 0 !important; background: #FFFFFF !important; width: ${widthMm}mm; }`,
    `* { -webkit-print-color-adjust: exact !important; print-color-adjust: exact !important; }`,
    `${page} { width: ${(widthMm / zoom).toFixed(2)}mm !important; zoom: ${zoom}; max-width: none !important; min-height: 0 !important;` +
      ` margin: 0 !important; transform: none !important; box-shadow: none !important; border-radius: 0 !important; }`,
    `${page}[data-layout="design"] { max-height: ${heightMm}mm !important; }`,
    `${page} > * > *, tr, thead { break-inside: avoid; page-break-inside: avoid; }`,
    `thead { display: table-header-group; }`,
  ].join('\n');
}

/** A copy of the page in which every canvas is an image of what it shows. */
function pageCopy(page: HTMLElement): HTMLElement {
  const copy = page.cloneNode(true) as HTMLElement;
  const originals = page.querySelectorAll('canvas');
  copy.querySelectorAll('canvas').forEach((canvas, i) => {
    const img = page.ownerDocument.createElement('img');
    try {
      img.src = (originals[i] ?? canvas).toDataURL('image/png');
    } catch {
      // a canvas tainted by another origin's image stays blank
    }
    img.setAttribute('style', canvas.getAttribute('style') ?? '');
    img.width = canvas.width;
    img.height = canvas.height;
    canvas.replaceWith(img);
  });
  return copy;
}

/** The page's height without its minimum height, in CSS pixels. */
function contentHeight(page: HTMLElement): number {
  const before = page.style.minHeight;
  page.style.minHeight = '0';
  const height = page.scrollHeight;
  page.style.minHeight = before;
  return height;
}

export function buildPrintDocument(page: HTMLElement, paper: PaperMm, { title, landscape }: { title: string; landscape: boolean }): string {
  const [w, h] = landscape ? [paper.heightMm, paper.widthMm] : [paper.widthMm, paper.heightMm];
  const zoom = fitFactor(landscape ? 0 : contentHeight(page), h, landscape);
  const doc = page.ownerDocument;
  return [
    '<!DOCTYPE html>',
    '<html lang="en"><head><meta charset="utf-8">',
    `<title>${escapeTitle(title)}</title>`,
    `<style>${collectStyles(doc)}</style>`,
    `<style>${pageRules(w, h, zoom)}</style>`,
    '</head><body>',
    pageCopy(page).outerHTML,
    '</body></html>',
  ].join('\n');
}
