import type { jsPDF } from 'jspdf';
import type { CellDef, HookData, RowInput, UserOptions } from 'jspdf-autotable';
import { checkCancelled, type BuildControl, type ReportColumn, type ReportDocument, type ReportTable } from './document';
import {
  formatFigure,
  formatValue,
  isNumericKind,
  PDF_RUPEE,
  type ShopHeading,
  shopDisplayName,
  totalsRow,
} from './valueFormat';

/**
 * The PDF form of a report on A4: the shop heading, the title and period, the headline figures,
 * then each table as a grid with its totals on the last page and a page footer. Big tables are
 * laid out a slice of rows at a time with a pause between slices, so the page stays responsive.
 * The PDF library is loaded only when a PDF is written.
 */

const MARGIN = 14;
/** Tables stop this far above the page's bottom edge; the footer sits 8 mm from it. */
const BOTTOM = 14;
const FOOTER_FROM_BOTTOM = 8;
/** A table name is not put on a page with less room left than this. */
const MIN_ROOM_FOR_TABLE = 30;

const INK = '#111827';
const GREY = '#6B7280';
const SUBTLE = '#4B5563';
const RULE = '#E5E7EB';
const FOOTER_GREY = '#9CA3AF';
const HEAD_FILL = '#111827';
const ZEBRA = '#F9FAFB';
const TOTAL_FILL = '#F3F4F6';

export const EMPTY_TABLE_TEXT = 'No records in this period.';

/** Rows laid out per slice of a big table. Kept even, so the row shading carries on across slices. */
export const PDF_SLICE_ROWS = 500;

export interface PdfOptions {
  /** The moment printed in the footer; now when absent. */
  now?: Date;
  /** Stops the writing (it rejects) and hears how many rows are laid out. */
  control?: BuildControl;
  /** Rows per slice (even); for tests. */
  sliceRows?: number;
}

/** Landscape when the document asks for it or any table has more than 8 columns. */
export function pdfLandscape(doc: ReportDocument): boolean {
  return !!doc.landscape || doc.tables.some((t) => t.columns.length > 8);
}

// Everything the built-in PDF fonts can show (Windows-1252): printable ASCII, Latin-1 and the
// typographic marks of 0x80–0x9F.
const CP1252_EXTRA = '€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ';
const UNSHOWABLE = new RegExp(`[^\\n\\x20-\\x7E\\xA0-\\xFF${CP1252_EXTRA}]`, 'gu');

/** Text the built-in fonts can draw: "₹" becomes "Rs. ", tabs blanks, other unknown letters "?". */
export function pdfText(text: string): string {
  if (!/[^\x20-\x7E]/.test(text)) return text;
  return text
    .replace(/₹\s?/g, PDF_RUPEE)
    .replace(/\r\n?|\u2028|\u2029/g, '\n')
    .replace(/\t/g, ' ')
    .replace(UNSHOWABLE, '?');
}

const pad2 = (n: number) => String(n).padStart(2, '0');
let monthNames: string[] | null = null;

/** "05 Mar 2026, 14:07": the day, the month's short name in Indian English, the 24-hour time. */
export function generatedStamp(at: Date): string {
  if (!monthNames) {
    const f = new Intl.DateTimeFormat('en-IN', { month: 'short' });
    monthNames = Array.from({ length: 12 }, (_, m) => f.format(new Date(2000, m, 1)));
  }
  return `${pad2(at.getDate())} ${monthNames[at.getMonth()]} ${at.getFullYear()}, ${pad2(at.getHours())}:${pad2(at.getMinutes())}`;
}

type AutoTableModule = typeof import('jspdf-autotable');

interface Writer {
  pdf: jsPDF;
  at: AutoTableModule;
  width: number;
  height: number;
  landscape: boolean;
  control?: BuildControl;
  sliceRows: number;
  rowsDone: number;
  rowsTotal: number;
}

const lineHeightMm = (pdf: jsPDF, fontSizePt: number) => (fontSizePt * pdf.getLineHeightFactor() * 25.4) / 72;

function drawHeading(w: Writer, doc: ReportDocument, shop: ShopHeading): number {
  const { pdf } = w;
  pdf.setFont('helvetica', 'bold');
  pdf.setFontSize(15);
  pdf.setTextColor(INK);
  pdf.text(pdfText(shopDisplayName(shop)), MARGIN, 16);

  const details = [shop.shopAddress, shop.shopPhone, shop.shopGstin ? `GSTIN ${shop.shopGstin}` : '']
    .map((s) => (s ?? '').trim().replace(/\s*\n\s*/g, ', '))
    .filter((s) => s !== '');
  // Each extra line of a long address moves everything under it down.
  let shift = 0;
  if (details.length > 0) {
    pdf.setFont('helvetica', 'normal');
    pdf.setFontSize(8.5);
    pdf.setTextColor(GREY);
    const lines = pdf.splitTextToSize(pdfText(details.join('  ·  ')), w.width - 2 * MARGIN) as string[];
    pdf.text(lines, MARGIN, 21);
    shift = (lines.length - 1) * lineHeightMm(pdf, 8.5);
  }

  pdf.setDrawColor(RULE);
  pdf.setLineWidth(0.3);
  pdf.line(MARGIN, 25 + shift, w.width - MARGIN, 25 + shift);

  pdf.setFont('helvetica', 'bold');
  pdf.setFontSize(13);
  pdf.setTextColor(INK);
  const titleLines = pdf.splitTextToSize(pdfText(doc.title), w.width - 2 * MARGIN) as string[];
  pdf.text(titleLines, MARGIN, 33 + shift);
  shift += (titleLines.length - 1) * lineHeightMm(pdf, 13);

  const texts = [doc.period ?? '', ...(doc.subtitle ?? [])].filter((s) => s.trim() !== '');
  let y = 38 + shift;
  if (texts.length === 0) return y;
  pdf.setFont('helvetica', 'normal');
  pdf.setFontSize(9);
  pdf.setTextColor(SUBTLE);
  for (const text of texts) {
    for (const line of pdf.splitTextToSize(pdfText(text), w.width - 2 * MARGIN) as string[]) {
      pdf.text(line, MARGIN, y);
      y += 5;
    }
  }
  return y + 1;
}

function drawSummary(w: Writer, doc: ReportDocument, y: number): number {
  const figures = doc.summary ?? [];
  if (figures.length === 0) return y;
  w.at.autoTable(w.pdf, {
    startY: y,
    theme: 'plain',
    margin: { left: MARGIN, right: MARGIN, top: MARGIN, bottom: BOTTOM },
    tableWidth: 115,
    styles: { font: 'helvetica', fontSize: 8.5, cellPadding: 1.4, textColor: INK },
    columnStyles: {
      0: { cellWidth: 70, textColor: GREY },
      1: { cellWidth: 45, fontStyle: 'bold', halign: 'right' },
    },
    body: figures.map((f) => [pdfText(f.label), pdfText(formatFigure(f, PDF_RUPEE))]),
  });
  return finalY(w.pdf) + 7;
}

const finalY = (pdf: jsPDF): number => (pdf as unknown as { lastAutoTable: { finalY: number } }).lastAutoTable.finalY;
const currentPage = (pdf: jsPDF): number => pdf.getCurrentPageInfo().pageNumber;

const cellText = (value: unknown, column: ReportColumn): string => pdfText(formatValue(value, column.type, PDF_RUPEE));

function aligned(content: string, column: ReportColumn): CellDef {
  return isNumericKind(column.type) ? { content, styles: { halign: 'right' } } : { content };
}

const pause = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Draws one report table from `y`; answers where the next content may start. */
async function drawTable(w: Writer, table: ReportTable, y: number): Promise<number> {
  const { pdf, at } = w;
  const { columns } = table;
  if (columns.length === 0) return y;
  const fontSize = w.landscape ? 7 : 7.5;
  const totals = totalsRow(table);
  const head: RowInput[] = [columns.map((c) => aligned(pdfText(c.label), c))];
  const foot: RowInput[] = totals ? [columns.map((c) => aligned(c.total ? cellText(totals[c.key], c) : pdfText(String(totals[c.key] ?? '')), c))] : [];
  const columnStyles: NonNullable<UserOptions['columnStyles']> = {};
  columns.forEach((c, i) => {
    if (isNumericKind(c.type)) columnStyles[i] = { halign: 'right' };
  });
  const base: UserOptions = {
    theme: 'grid',
    margin: { left: MARGIN, right: MARGIN, top: MARGIN, bottom: BOTTOM },
    styles: {
      font: 'helvetica',
      fontSize,
      cellPadding: 1.6,
      lineWidth: 0.1,
      lineColor: RULE,
      textColor: INK,
      overflow: 'linebreak',
    },
    headStyles: { fillColor: HEAD_FILL, textColor: '#FFFFFF', fontStyle: 'bold' },
    footStyles: { fillColor: TOTAL_FILL, textColor: INK, fontStyle: 'bold' },
    alternateRowStyles: { fillColor: ZEBRA },
    head,
    columnStyles,
  };

  const bodyOf = (from: number, to: number): RowInput[] => {
    const out: RowInput[] = [];
    for (let r = from; r < to; r++) {
      const row = table.rows[r]!;
      out.push(columns.map((c) => cellText(row[c.key], c)));
    }
    return out;
  };

  if (table.rows.length === 0) {
    const empty: CellDef = { content: EMPTY_TABLE_TEXT, colSpan: columns.length, styles: { halign: 'center', textColor: GREY } };
    at.autoTable(pdf, { ...base, startY: y, body: [[empty]], foot, showFoot: 'lastPage' });
    return finalY(pdf);
  }

  const slice = Math.max(2, w.sliceRows - (w.sliceRows % 2));
  if (table.rows.length <= slice) {
    at.autoTable(pdf, { ...base, startY: y, body: bodyOf(0, table.rows.length), foot, showFoot: 'lastPage' });
    w.rowsDone += table.rows.length;
    return finalY(pdf);
  }

  // A big table in slices. Every slice gets the same column widths, measured on the first rows;
  // a slice that goes on where the last one ended shows no header there, only on its new pages.
  const sizing = at.__createTable(pdf, { ...base, startY: y, body: bodyOf(0, Math.min(table.rows.length, 2 * slice)), foot });
  sizing.columns.forEach((col, i) => {
    columnStyles[i] = { ...(columnStyles[i] ?? {}), cellWidth: col.width };
  });
  let cursor = y;
  for (let from = 0; from < table.rows.length; from += slice) {
    checkCancelled(w.control);
    const to = Math.min(table.rows.length, from + slice);
    const last = to === table.rows.length;
    const continuing = from > 0;
    const pageBefore = currentPage(pdf);
    at.autoTable(pdf, {
      ...base,
      columnStyles,
      startY: cursor,
      body: bodyOf(from, to),
      foot: last ? foot : [],
      showFoot: last ? 'lastPage' : 'never',
      showHead: 'everyPage',
      willDrawPage: (data: HookData) => {
        // Called before the header of each page the slice draws on.
        const sameSheet = data.pageNumber === 1 && currentPage(pdf) === pageBefore;
        data.table.settings.showHead = continuing && sameSheet ? 'never' : 'everyPage';
      },
    });
    cursor = finalY(pdf);
    w.rowsDone += to - from;
    w.control?.onProgress?.(w.rowsDone, w.rowsTotal, table.name);
    if (!last) await pause();
  }
  return cursor;
}

function drawNote(w: Writer, note: string, y: number): number {
  const { pdf } = w;
  pdf.setFont('helvetica', 'normal');
  pdf.setFontSize(7.5);
  pdf.setTextColor(GREY);
  const lineH = lineHeightMm(pdf, 7.5);
  let cursor = y + 4;
  for (const line of pdf.splitTextToSize(pdfText(note), w.width - 2 * MARGIN) as string[]) {
    if (cursor > w.height - BOTTOM) {
      pdf.addPage();
      cursor = MARGIN + 3;
    }
    pdf.text(line, MARGIN, cursor);
    cursor += lineH;
  }
  return cursor;
}

function drawFooters(w: Writer, now: Date): void {
  const { pdf } = w;
  const pages = pdf.getNumberOfPages();
  const left = `Generated ${generatedStamp(now)} · Orvenil`;
  for (let p = 1; p <= pages; p++) {
    pdf.setPage(p);
    pdf.setFont('helvetica', 'normal');
    pdf.setFontSize(7.5);
    pdf.setTextColor(FOOTER_GREY);
    const y = w.height - FOOTER_FROM_BOTTOM;
    pdf.text(left, MARGIN, y);
    pdf.text(`Page ${p} of ${pages}`, w.width - MARGIN, y, { align: 'right' });
  }
}

/** Lays the whole document out on an A4 jsPDF document of the right orientation. */
export async function drawReport(
  pdf: jsPDF,
  at: AutoTableModule,
  doc: ReportDocument,
  shop: ShopHeading,
  options: PdfOptions = {},
): Promise<void> {
  const w: Writer = {
    pdf,
    at,
    width: pdf.internal.pageSize.getWidth(),
    height: pdf.internal.pageSize.getHeight(),
    landscape: pdfLandscape(doc),
    control: options.control,
    sliceRows: options.sliceRows ?? PDF_SLICE_ROWS,
    rowsDone: 0,
    rowsTotal: doc.tables.reduce((n, t) => n + t.rows.length, 0),
  };
  let y = drawHeading(w, doc, shop);
  y = drawSummary(w, doc, y);
  const several = doc.tables.length > 1;
  for (const table of doc.tables) {
    checkCancelled(w.control);
    if (several) {
      if (w.height - BOTTOM - y < MIN_ROOM_FOR_TABLE) {
        pdf.addPage();
        y = MARGIN + 2;
      }
      pdf.setFont('helvetica', 'bold');
      pdf.setFontSize(10.5);
      pdf.setTextColor(INK);
      pdf.text(pdfText(table.name), MARGIN, y + 2);
      y += 5;
    }
    y = await drawTable(w, table, y);
    if (table.note) y = drawNote(w, table.note, y);
    y += 8;
    await pause();
  }
  drawFooters(w, options.now ?? new Date());
}

/** The report as PDF bytes; `shop` gives the heading (the print settings' shop lines). */
export async function reportPdf(doc: ReportDocument, shop: ShopHeading = {}, options: PdfOptions = {}): Promise<Uint8Array> {
  const [{ jsPDF: JsPdf }, at] = await Promise.all([import('jspdf'), import('jspdf-autotable')]);
  const pdf = new JsPdf({ orientation: pdfLandscape(doc) ? 'landscape' : 'portrait', unit: 'mm', format: 'a4', compress: true });
  pdf.setProperties({ title: doc.title, creator: 'Orvenil' });
  await drawReport(pdf, at, doc, shop, options);
  return new Uint8Array(pdf.output('arraybuffer'));
}
