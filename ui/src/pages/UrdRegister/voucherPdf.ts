import type { jsPDF } from 'jspdf';
import { pdfText } from '../../lib/reports/pdf';
import { DECLARATION, VOUCHER_COLUMNS, VOUCHER_TITLE, VOUCHER_WIDTHS, voucherText, type UrdRow, type VoucherShop } from './urd';

/**
 * The old-metal purchase voucher: one A5 portrait page, 24 pt from the edge, framed by a 1 pt
 * black border, Helvetica 9 pt. The PDF library is loaded when the first voucher is made.
 */

const PAD = 24;
const INNER = 10;
const GREY_BAR = '#f0f0f0';
const GREY_HEAD = '#f7f7f7';
const RULE = '#999999';

const lineHeight = (size: number) => size * 1.25;

function wrapped(pdf: jsPDF, text: string, width: number): string[] {
  return pdf.splitTextToSize(pdfText(text), width) as string[];
}

/** The voucher's PDF bytes. */
export async function voucherPdf(row: UrdRow, shop: VoucherShop): Promise<Uint8Array> {
  const { jsPDF: JsPdf } = await import('jspdf');
  const pdf = new JsPdf({ unit: 'pt', format: 'a5', orientation: 'portrait' });
  const v = voucherText(row, shop);
  const W = pdf.internal.pageSize.getWidth();
  const H = pdf.internal.pageSize.getHeight();
  const left = PAD;
  const right = W - PAD;
  const x0 = left + INNER;
  const width = right - left - 2 * INNER;
  const font = (style: 'normal' | 'bold', size: number) => {
    pdf.setFont('helvetica', style);
    pdf.setFontSize(size);
  };
  pdf.setTextColor('#000000');
  pdf.setDrawColor('#000000');

  // Header: the shop, centred, with a rule under it.
  let y = PAD + INNER;
  if (v.shopName) {
    font('bold', 16);
    y += 14;
    pdf.text(pdfText(v.shopName), W / 2, y, { align: 'center' });
    y += 6;
  }
  font('normal', 8);
  for (const line of v.shopLines) {
    for (const part of wrapped(pdf, line, width)) {
      y += lineHeight(8);
      pdf.text(part, W / 2, y, { align: 'center' });
    }
  }
  y += 8;
  pdf.setLineWidth(0.75);
  pdf.line(left, y, right, y);

  // Title bar.
  const barH = 20;
  pdf.setFillColor(GREY_BAR);
  pdf.rect(left, y, right - left, barH, 'F');
  pdf.line(left, y + barH, right, y + barH);
  font('bold', 11);
  pdf.text(VOUCHER_TITLE, W / 2, y + barH / 2 + 4, { align: 'center' });
  y += barH;

  // Number, date and payment: 34 %, 33 %, 33 %.
  font('normal', 9);
  const shares = [0.34, 0.33, 0.33];
  const cells = v.info.map((text, i) => wrapped(pdf, text, width * shares[i]! - 6));
  const infoLines = Math.max(...cells.map((c) => c.length));
  let cx = x0;
  cells.forEach((lines, i) => {
    pdf.text(lines, cx, y + 14);
    cx += width * shares[i]!;
  });
  y += 14 + (infoLines - 1) * lineHeight(9) + 8;

  // The seller.
  const sellerTop = y;
  font('bold', 9);
  y += 13;
  pdf.text(wrapped(pdf, v.seller, width - 8)[0] ?? '', x0 + 4, y);
  font('normal', 9);
  for (const line of v.sellerLines) {
    for (const part of wrapped(pdf, line, width - 8)) {
      y += lineHeight(9);
      pdf.text(part, x0 + 4, y);
    }
  }
  y += 7;
  pdf.setLineWidth(0.5);
  pdf.setDrawColor(RULE);
  pdf.rect(x0, sellerTop, width, y - sellerTop);
  y += 10;

  // The article: a header row and one row.
  const colW = VOUCHER_WIDTHS.map((p) => (width * p) / 100);
  const colX = colW.map((_, i) => x0 + colW.slice(0, i).reduce((a, b) => a + b, 0));
  const numeric = (i: number) => i >= 3;
  const drawRow = (texts: readonly string[], style: 'normal' | 'bold', size: number, fill?: string) => {
    font(style, size);
    const lines = texts.map((t, i) => wrapped(pdf, t, colW[i]! - 6));
    const h = Math.max(...lines.map((l) => l.length)) * lineHeight(size) + 8;
    if (fill) {
      pdf.setFillColor(fill);
      pdf.rect(x0, y, width, h, 'F');
    }
    lines.forEach((l, i) => {
      const tx = numeric(i) ? colX[i]! + colW[i]! - 3 : colX[i]! + 3;
      pdf.text(l, tx, y + 4 + size, { align: numeric(i) ? 'right' : 'left' });
      pdf.rect(colX[i]!, y, colW[i]!, h);
    });
    y += h;
  };
  drawRow(VOUCHER_COLUMNS, 'bold', 8, GREY_HEAD);
  drawRow(v.item, 'normal', 9);

  // The amount: 70 % and 30 %.
  const totalH = 22;
  pdf.setFillColor(GREY_BAR);
  pdf.rect(x0, y, width, totalH, 'FD');
  pdf.line(x0 + width * 0.7, y, x0 + width * 0.7, y + totalH);
  font('bold', 9);
  pdf.text('Amount Paid / Credited', x0 + 4, y + totalH / 2 + 3);
  font('bold', 10);
  pdf.text(pdfText(v.amount), x0 + width - 4, y + totalH / 2 + 3.5, { align: 'right' });
  y += totalH + 14;

  // The declaration.
  font('normal', 8);
  const decl = wrapped(pdf, DECLARATION, width);
  pdf.text(decl, x0, y);
  y += decl.length * lineHeight(8) + 6;

  // Signatures: two halves at least 55 pt high, their text at the bottom, down to the border.
  const sigTop = Math.max(y, H - PAD - INNER - 70);
  const sigBottom = Math.max(sigTop + 55, H - PAD - INNER);
  const half = width / 2;
  pdf.setDrawColor(RULE);
  pdf.line(x0 + 8, sigBottom - 26, x0 + half - 16, sigBottom - 26);
  pdf.line(x0 + half + 16, sigBottom - 26, x0 + width - 8, sigBottom - 26);
  font('normal', 9);
  pdf.text('Seller Signature', x0 + 8, sigBottom - 4);
  font('bold', 9);
  const forShop = wrapped(pdf, v.signatureShop, half - 16);
  pdf.text(forShop, x0 + width - 8, sigBottom - 32 - (forShop.length - 1) * lineHeight(9), { align: 'right' });
  font('normal', 9);
  pdf.text('Authorised Signatory', x0 + width - 8, sigBottom - 4, { align: 'right' });

  // The border round everything.
  pdf.setDrawColor('#000000');
  pdf.setLineWidth(1);
  pdf.rect(left, PAD, right - left, H - 2 * PAD);
  return new Uint8Array(pdf.output('arraybuffer'));
}

/** How long the hidden frame keeps the voucher after printing started. */
export const FRAME_LIFETIME_MS = 60_000;

/**
 * Prints a PDF through the system print dialog from a frame placed off screen; when the frame
 * cannot print it, the PDF opens in a new window instead. The frame goes after a minute.
 */
export function printPdf(bytes: Uint8Array, doc: Document = document): void {
  const url = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }));
  const frame = doc.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.tabIndex = -1;
  frame.title = 'URD voucher';
  frame.dataset.urdVoucher = 'true';
  frame.style.cssText = 'position:fixed;left:-10000px;top:0;width:600px;height:850px;border:0;';
  const openInstead = () => {
    doc.defaultView?.open(url, '_blank');
  };
  frame.addEventListener('load', () => {
    try {
      const win = frame.contentWindow;
      if (!win) throw new Error('no frame');
      win.focus();
      win.print();
    } catch {
      openInstead();
    }
  });
  frame.src = url;
  doc.body.appendChild(frame);
  setTimeout(() => {
    frame.remove();
    URL.revokeObjectURL(url);
  }, FRAME_LIFETIME_MS);
}
