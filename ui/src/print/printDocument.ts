import { PAGE_ID } from '../invoice/InvoicePage';
import { bytesToBase64 } from '../lib/base64';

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
const FIT_SLACK_MM = 2;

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

/**
 * The page's height as the print document lays it out at full size on the sheet's width, in CSS
 * pixels: measured in a hidden frame holding the document itself, so the fit factor comes from
 * what is printed (the same styles, fonts and page rules), not from the preview around it.
 */
async function printedHeight(doc: Document, html: string, widthMm: number): Promise<number> {
  const frame = doc.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.style.cssText = `position:fixed;left:-20000px;top:0;width:${widthMm}mm;height:100px;border:0;visibility:hidden`;
  try {
    const loaded = new Promise<void>((resolve) => frame.addEventListener('load', () => resolve(), { once: true }));
    frame.srcdoc = html;
    doc.body.appendChild(frame);
    await loaded;
    const inner = frame.contentDocument;
    if (!inner) return 0;
    await inner.fonts?.ready;
    const settled = (img: HTMLImageElement) =>
      new Promise<void>((resolve) => {
        img.addEventListener('load', () => resolve(), { once: true });
        img.addEventListener('error', () => resolve(), { once: true });
      });
    await Promise.all([...inner.images].filter((img) => !img.complete).map(settled));
    return inner.getElementById(PAGE_ID)?.getBoundingClientRect().height ?? 0;
  } finally {
    frame.remove();
  }
}

/** Whether a font's unicode-range (none: every character) covers a character the invoice prints. */
export function coversInvoiceText(range: string | null): boolean {
  if (!range) return true;
  const wanted = [0x41, 0x20b9]; // Latin letters and "₹"
  return range.split(',').some((part) => {
    const m = /U\+([0-9A-F]+)(?:-([0-9A-F]+))?/i.exec(part.trim());
    if (!m) return false;
    const from = parseInt(m[1]!, 16);
    const to = m[2] ? parseInt(m[2], 16) : from;
    return wanted.some((c) => c >= from && c <= to);
  });
}

/**
 * The style text with the fonts the invoice uses carried inside it as data, so the printed page
 * is set in the same type as the preview wherever the document is opened (a print window reads
 * it from a file and could not fetch the application's own fonts). A font that cannot be read
 * stays a reference.
 */
export async function inlineFonts(css: string, load: (url: string) => Promise<string>): Promise<string> {
  const faces = [...css.matchAll(/@font-face\s*\{[^}]*\}/g)].map((m) => m[0]);
  let out = css;
  for (const face of faces) {
    const range = /unicode-range:\s*([^;}]+)/i.exec(face)?.[1] ?? null;
    if (!coversInvoiceText(range)) continue;
    let inlined = face;
    for (const [whole, , url] of face.matchAll(/url\((['"]?)([^'")]+)\1\)/g)) {
      if (url!.startsWith('data:')) continue;
      try {
        inlined = inlined.replace(whole, `url("${await load(url!)}")`);
      } catch {
        // left as a reference
      }
    }
    out = out.replace(face, inlined);
  }
  return out;
}

const fontData = new Map<string, Promise<string>>();

/** A font file as a data URL, fetched once per run. */
function fontAsData(url: string): Promise<string> {
  let data = fontData.get(url);
  if (!data) {
    data = fetch(url)
      .then((r) => {
        if (!r.ok) throw new Error(`font ${url}: ${r.status}`);
        return r.arrayBuffer();
      })
      .then((b) => `data:font/woff2;base64,${bytesToBase64(new Uint8Array(b))}`);
    data.catch(() => fontData.delete(url));
    fontData.set(url, data);
  }
  return data;
}

export async function buildPrintDocument(
  page: HTMLElement,
  paper: PaperMm,
  { title, landscape }: { title: string; landscape: boolean },
): Promise<string> {
  const [w, h] = landscape ? [paper.heightMm, paper.widthMm] : [paper.widthMm, paper.heightMm];
  const doc = page.ownerDocument;
  const body = pageCopy(page).outerHTML;
  const styles = await inlineFonts(collectStyles(doc), fontAsData);
  const document = (zoom: number) =>
    [
      '<!DOCTYPE html>',
      '<html lang="en"><head><meta charset="utf-8">',
      `<title>${escapeTitle(title)}</title>`,
      `<style>${styles}</style>`,
      `<style>${pageRules(w, h, zoom)}</style>`,
      '</head><body>',
      body,
      '</body></html>',
    ].join('\n');
  if (landscape) return document(1);
  // The print engine may round borders and lines a pixel or two differently again: fit to a sheet
  // 2 mm shorter, so a page that just fits never spills its bottom border onto an empty sheet.
  return document(fitFactor(await printedHeight(doc, document(1), w), h - FIT_SLACK_MM, false));
}
