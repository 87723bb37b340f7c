import type { Alignment, Borders, CellValue, Fill, Font, Style, Workbook, Worksheet } from 'exceljs';
import type { ReportColumn, ReportDocument, ReportTable, SummaryFigure, ValueKind } from './document';
import { sheetNamer } from './sheetNames';
import {
  type ShopHeading,
  formatDateTimeValue,
  formatDateValue,
  formatValue,
  isEmptyValue,
  isNumericKind,
  numberOf,
  shopDisplayName,
  textOf,
  totalsRow,
} from './valueFormat';

/**
 * The workbook form of a report: a "Summary" sheet when the report has headline figures, then
 * one sheet per table with a frozen, filterable header, number formats by value kind and the
 * totals row. The spreadsheet library is loaded only when a workbook is written.
 */

export const NUMBER_FORMATS: Partial<Record<ValueKind, string>> = {
  money: '"₹"#,##,##0.00',
  weight: '0.000',
  number: '0',
  percent: '0.00"%"',
};

/** Widths are measured on this many rows at most. */
export const WIDTH_SAMPLE_ROWS = 200;
const MIN_WIDTH = 10;
const MAX_WIDTH = 48;

/** A column's width in characters: its own, else fitted to the label and the first rows. */
export function columnWidth(column: ReportColumn, table: ReportTable): number {
  if (column.width !== undefined && column.width > 0) return column.width;
  let widest = Math.max(column.label.length + 2, MIN_WIDTH);
  const n = Math.min(table.rows.length, WIDTH_SAMPLE_ROWS);
  for (let i = 0; i < n; i++) {
    const len = formatValue(table.rows[i]![column.key], column.type).length + 2;
    if (len > widest) widest = len;
  }
  return Math.min(widest, MAX_WIDTH);
}

/** What a cell holds: dates as their display text, numbers in numeric columns when they read as one. */
export function cellValue(value: unknown, kind?: ValueKind): CellValue {
  if (isEmptyValue(value)) return null;
  if (kind === 'date') return formatDateValue(value);
  if (kind === 'datetime') return formatDateTimeValue(value);
  if (isNumericKind(kind)) {
    const n = numberOf(value);
    if (n !== null) return n;
  }
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' || typeof value === 'boolean') return value;
  return textOf(value);
}

const argb = (hex: string) => ({ argb: `FF${hex.replace('#', '').toUpperCase()}` });
const solid = (hex: string): Fill => ({ type: 'pattern', pattern: 'solid', fgColor: argb(hex) });

const HEADER_FONT: Partial<Font> = { bold: true, color: argb('#FFFFFF') };
const HEADER_FILL = solid('#111827');
const HEADER_ALIGNMENT: Partial<Alignment> = { vertical: 'middle', wrapText: true };
const RULE = { style: 'thin' as const, color: argb('#E5E7EB') };
const DATA_BORDER: Partial<Borders> = { top: RULE, bottom: RULE };
const TOTAL_FONT: Partial<Font> = { bold: true };
const TOTAL_FILL = solid('#F3F4F6');

const headerStyle: Partial<Style> = { font: HEADER_FONT, fill: HEADER_FILL, alignment: HEADER_ALIGNMENT };

/** One style object per column kind, shared by every cell that uses it. */
function columnStyles(columns: ReportColumn[]) {
  return columns.map((c) => {
    const numFmt = c.type ? NUMBER_FORMATS[c.type] : undefined;
    const data: Partial<Style> = numFmt ? { border: DATA_BORDER, numFmt } : { border: DATA_BORDER };
    const total: Partial<Style> = { ...data, font: TOTAL_FONT, fill: TOTAL_FILL };
    return { data, total };
  });
}

function writeTableSheet(ws: Worksheet, table: ReportTable): void {
  const { columns, rows } = table;
  ws.columns = columns.map((c) => ({ key: c.key, width: columnWidth(c, table) }));

  const header = ws.getRow(1);
  columns.forEach((c, i) => {
    const cell = header.getCell(i + 1);
    cell.value = c.label;
    cell.style = headerStyle;
  });

  const styles = columnStyles(columns);
  const putRow = (rowNumber: number, values: Record<string, unknown>, which: 'data' | 'total') => {
    const row = ws.getRow(rowNumber);
    for (let i = 0; i < columns.length; i++) {
      const c = columns[i]!;
      const cell = row.getCell(i + 1);
      cell.value = cellValue(values[c.key], c.type);
      cell.style = styles[i]![which];
    }
  };
  rows.forEach((r, i) => putRow(i + 2, r, 'data'));
  const totals = totalsRow(table);
  if (totals) putRow(rows.length + 2, totals, 'total');

  ws.views = [{ state: 'frozen', xSplit: 0, ySplit: 1, topLeftCell: 'A2', activeCell: 'A2' }];
  if (rows.length > 0 && columns.length > 0) {
    ws.autoFilter = { from: { row: 1, column: 1 }, to: { row: rows.length + 1, column: columns.length } };
  }
}

function summaryValue(figure: SummaryFigure): { value: CellValue; numFmt?: string } {
  const kind = figure.type;
  if (kind === 'date' || kind === 'datetime') return { value: cellValue(figure.value, kind) };
  const n = kind ? numberOf(figure.value) : null;
  if (n !== null) return { value: n, numFmt: NUMBER_FORMATS[kind!] };
  return { value: cellValue(figure.value) };
}

function writeSummarySheet(ws: Worksheet, doc: ReportDocument, shop: ShopHeading): void {
  ws.columns = [{ width: 34 }, { width: 22 }];
  const lines = [shopDisplayName(shop), doc.title, doc.period ?? '', ...(doc.subtitle ?? [])];
  lines.forEach((text) => ws.addRow([text]));
  ws.getCell('A1').font = { bold: true, size: 14 };
  ws.getCell('A2').font = { bold: true, size: 12 };
  ws.addRow([]);
  const head = ws.addRow(['Figure', 'Value']);
  head.getCell(1).style = headerStyle;
  head.getCell(2).style = headerStyle;
  for (const figure of doc.summary ?? []) {
    const { value, numFmt } = summaryValue(figure);
    const row = ws.addRow([figure.label, value]);
    if (numFmt) row.getCell(2).numFmt = numFmt;
  }
}

type ExcelModule = typeof import('exceljs');

/** The spreadsheet library; its browser build when bundled for the page. */
async function loadExcel(): Promise<ExcelModule> {
  const mod = (await import('exceljs')) as ExcelModule & { default?: ExcelModule };
  return mod.default ?? mod;
}

/** Fills a workbook with the document's sheets. */
export function fillWorkbook(wb: Workbook, doc: ReportDocument, shop: ShopHeading = {}): void {
  wb.creator = 'Orvenil';
  wb.created = new Date();
  const nameOf = sheetNamer();
  if (doc.summary && doc.summary.length > 0) writeSummarySheet(wb.addWorksheet(nameOf('Summary')), doc, shop);
  for (const table of doc.tables) writeTableSheet(wb.addWorksheet(nameOf(table.name)), table);
  // A workbook needs at least one sheet to open.
  if (wb.worksheets.length === 0) wb.addWorksheet(nameOf(doc.title));
}

/** The report as XLSX bytes. */
export async function reportXlsx(doc: ReportDocument, shop: ShopHeading = {}): Promise<Uint8Array> {
  const ExcelJS = await loadExcel();
  const wb = new ExcelJS.Workbook();
  fillWorkbook(wb, doc, shop);
  const buffer = await wb.xlsx.writeBuffer();
  return new Uint8Array(buffer as ArrayBuffer);
}
