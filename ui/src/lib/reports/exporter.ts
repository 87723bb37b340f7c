import { host, saveDocument } from '../../host';
import type { FileFilter, Transport } from '../../host';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { withoutSampleSeller } from '../../shell/printSettings';
import { bytesToBase64 } from '../base64';
import { notify } from '../notify';
import type { BuildControl, ReportAttachment, ReportDocument } from './document';
import type { ShopHeading } from './valueFormat';

/**
 * Saving reports: the chosen writer makes the bytes, then the desktop's save dialog (or, in a
 * browser, a download) puts them in a file, and a notice names the file. The writers are loaded
 * when first used, so the page's own bundle stays small.
 */

export type ExportFormat = 'pdf' | 'xlsx' | 'csv';

export interface FileKind {
  filter: FileFilter;
  mimeType: string;
}

export const EXPORT_KINDS: Readonly<Record<ExportFormat, FileKind>> = {
  pdf: { filter: { name: 'PDF', extensions: ['pdf'] }, mimeType: 'application/pdf' },
  xlsx: {
    filter: { name: 'Excel workbook', extensions: ['xlsx'] },
    mimeType: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  },
  csv: { filter: { name: 'CSV', extensions: ['csv'] }, mimeType: 'text/csv' },
};

const JSON_KIND: FileKind = { filter: { name: 'JSON', extensions: ['json'] }, mimeType: 'application/json' };

/** The file's bytes in the chosen format; nothing is saved. */
export async function reportBytes(
  doc: ReportDocument,
  format: ExportFormat,
  shop: ShopHeading = {},
  control?: BuildControl,
): Promise<Uint8Array> {
  switch (format) {
    case 'csv':
      return (await import('./csv')).csvBytes(doc);
    case 'xlsx':
      return (await import('./xlsx')).reportXlsx(doc, shop);
    case 'pdf':
      return (await import('./pdf')).reportPdf(doc, shop, { control });
    default:
      throw new Error(`Unknown export format: ${String(format)}`);
  }
}

/** The last part of a path: "C:\\out\\x.pdf" and "/home/x.pdf" both give "x.pdf". */
export const baseName = (path: string): string => path.split(/[\\/]/).pop() || path;

/** What saving needs from the page. */
export interface ExportDeps {
  transport: () => Transport;
  token: () => string;
  shop: () => ShopHeading;
  notifySaved: (message: string) => void;
  download?: (name: string, blob: Blob) => void;
}

/** Saves bytes under a proposed file name; answers where they went, or null when cancelled. */
export async function saveBytes(deps: ExportDeps, fileName: string, bytes: Uint8Array, kind: FileKind): Promise<string | null> {
  const saved = await saveDocument(
    deps.transport(),
    { defaultPath: fileName, filters: [kind.filter], mimeType: kind.mimeType },
    bytesToBase64(bytes),
    deps.token(),
    deps.download,
  );
  if (!saved) return null;
  deps.notifySaved(`Saved ${baseName(saved.location)}`);
  return saved.location;
}

/** The report's file in `format`, saved as "<fileName>.<format>". */
export async function exportWith(
  deps: ExportDeps,
  doc: ReportDocument,
  format: ExportFormat,
  control?: BuildControl,
): Promise<string | null> {
  const kind = EXPORT_KINDS[format];
  if (!kind) throw new Error(`Unknown export format: ${String(format)}`);
  const bytes = await reportBytes(doc, format, deps.shop(), control);
  return saveBytes(deps, `${doc.fileName}.${format}`, bytes, kind);
}

/** A file a report carries (the GSTR-1 return), saved under its own name. */
export async function saveAttachmentWith(deps: ExportDeps, attachment: ReportAttachment): Promise<string | null> {
  const bytes = new TextEncoder().encode(attachment.text);
  const isJson = /\.json$/i.test(attachment.fileName);
  const ext = /\.([^./\\]+)$/.exec(attachment.fileName)?.[1];
  const kind: FileKind = isJson
    ? { ...JSON_KIND, mimeType: attachment.mimeType || JSON_KIND.mimeType }
    : { filter: { name: ext ? ext.toUpperCase() : 'File', extensions: ext ? [ext] : ['*'] }, mimeType: attachment.mimeType };
  return saveBytes(deps, attachment.fileName, bytes, kind);
}

/** The shop lines of the print settings (never the built-in sample seller). */
export function shopFromSettings(): ShopHeading {
  const s = withoutSampleSeller(settingsStore.get().printSettings);
  return { shopName: s.shopName, shopAddress: s.shopAddress, shopPhone: s.shopPhone, shopGstin: s.shopGstin };
}

const pageDeps: ExportDeps = {
  transport: host,
  token: () => sessionStore.get().token ?? '',
  shop: shopFromSettings,
  notifySaved: (message) => notify.success(message),
};

/**
 * Writes the report as PDF, XLSX or CSV and saves it; shows "Saved <file>" when done. Answers
 * the path (desktop) or download name (browser), null when the user cancels; a failure rejects.
 */
export function exportReport(doc: ReportDocument, format: ExportFormat, control?: BuildControl): Promise<string | null> {
  return exportWith(pageDeps, doc, format, control);
}

/** Saves a report's attachment (e.g. "GSTR-1 JSON") the same way. */
export function saveAttachment(attachment: ReportAttachment): Promise<string | null> {
  return saveAttachmentWith(pageDeps, attachment);
}
