import type { PaperMm } from './printDocument';

/**
 * The PDF made in the page itself (browser mode): a picture of the page at twice its size, laid
 * over as many portrait sheets as it needs. The desktop shell prints the print document to a
 * PDF file instead, so its text stays text.
 */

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
  const image = canvas.toDataURL('image/png');
  sliceTops(height, size.heightMm).forEach((top, i) => {
    if (i > 0) pdf.addPage();
    pdf.addImage(image, 'PNG', 0, top, width, height);
  });
  return new Uint8Array(pdf.output('arraybuffer'));
}
