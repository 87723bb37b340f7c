/**
 * The report document: every report is first built as one of these, previewed on the report
 * screen and written as PDF, XLSX or CSV by the writers beside this file.
 */

/** How a value is shown: on screen and in spreadsheets with "₹", in PDFs with "Rs. ". */
export type ValueKind = 'date' | 'datetime' | 'money' | 'weight' | 'number' | 'percent';

export interface ReportColumn {
  key: string;
  label: string;
  type?: ValueKind;
  /** The totals row sums this column. */
  total?: boolean;
  /** Spreadsheet column width in characters. */
  width?: number;
}

export type ReportRow = Record<string, unknown>;

export interface ReportTable {
  name: string;
  columns: ReportColumn[];
  rows: ReportRow[];
  note?: string;
}

export interface SummaryFigure {
  label: string;
  value: number | string;
  /** "number" when absent. */
  type?: ValueKind;
}

/** A file the report carries besides its tables (the GSTR-1 return for the portal's offline tool). */
export interface ReportAttachment {
  /** The button's text, e.g. "GSTR-1 JSON". */
  label: string;
  /** With its extension. */
  fileName: string;
  mimeType: string;
  text: string;
}

export interface ReportDocument {
  title: string;
  period?: string;
  subtitle?: string[];
  /** Without extension. */
  fileName: string;
  landscape?: boolean;
  summary?: SummaryFigure[];
  tables: ReportTable[];
  attachments?: ReportAttachment[];
}

/** What a long build is handed: a way to stop it, and a way to say how far it got. */
export interface BuildControl {
  signal?: AbortSignal;
  /** `done` of `total` steps; `label` says what is being read. */
  onProgress?: (done: number, total: number, label?: string) => void;
}

/** The text a builder rejects with when its signal stops it. */
export const BUILD_CANCELLED = 'Cancelled.';

/** Throws when the build was stopped; builders call it between their reads. */
export function checkCancelled(control: BuildControl | undefined): void {
  if (control?.signal?.aborted) throw new Error(BUILD_CANCELLED);
}
