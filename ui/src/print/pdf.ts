import type { PaperMm } from './printDocument';

/**
 * The PDF made in the page itself (browser mode), for sharing: a JPEG picture of the page at
 * twice its size, laid over as many portrait sheets as it needs. A PDF with text comes from the
 * browser's own print to PDF; the desktop shell prints the print document to a PDF file.
 */

/** Each sheet's picture stays under this many bytes. */
export const PICTURE_LIMIT = 900 * 1024;
const QUALITIES = [0.85, 0.7, 0.55, 0.4];

/** The bytes a data URL's base64 body holds. */
export const dataUrlBytes = (url: string): number => {
  const body = url.slice(url.indexOf(',') + 1);
  return Math.floor((body.length * 3) / 4) - (body.endsWith('==') ? 2 : body.endsWith('=') ? 1 : 0);
};

/**
 * The first JPEG quality whose picture keeps every sheet under the limit, trying from the best;
 * the lowest when none does.
 */
export function pictureWithin(encode: (quality: number) => string, sheets: number, limit = PICTURE_LIMIT): string {
  let url = '';
  for (const q of QUALITIES) {
    url = encode(q);
    if (dataUrlBytes(url) <= limit * Math.max(1, sheets)) return url;
  }
  return url;
}

/**
 * Where the picture's top goes on each sheet, in mm: 0 on the first, then shifted up one sheet at
 * a time while at least 5 mm of it is left to show.
 */
export function sliceTops(imageHeightMm: number, pageHeightMm: number): number[] {
  const tops = [0];
  let remaining = imageHeightMm - pageHeightMm;
  while (remaining >= 5) {
    tops.push(remaining - imageHeightMm);
    remaining -= pageHeightMm;
  }
  return tops;
}

export async function pagePdf(page: HTMLElement, paper: 'A4' | 'A5', size: PaperMm): Promise<Uint8Array> {
  const [{ toCanvas }, { jsPDF }] = await Promise.all([import('html-to-image'), import('jspdf')]);
  const canvas = await toCanvas(page, {
    pixelRatio: 2,
    backgroundColor: '#FFFFFF',
    // The preview's zoom is not part of the page.
    style: { transform: 'none', margin: '0' },
  });
  const pdf = new jsPDF({ orientation: 'portrait', unit: 'mm', format: paper.toLowerCase() });
  const width = size.widthMm;
  const height = (canvas.height * width) / canvas.width;
  const tops = sliceTops(height, size.heightMm);
  const image = pictureWithin((q) => canvas.toDataURL('image/jpeg', q), tops.length);
  tops.forEach((top, i) => {
    if (i > 0) pdf.addPage();
    // One picture shared by every sheet: the PDF holds it once.
    pdf.addImage(image, 'JPEG', 0, top, width, height, 'page', 'FAST');
  });
  return new Uint8Array(pdf.output('arraybuffer'));
}
