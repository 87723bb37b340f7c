import { host } from '../../host';
import { notify } from '../../lib/notify';
import { EXPORT_KINDS, saveBytes, shopFromSettings, type ExportDeps } from '../../lib/reports/exporter';
import { pdfText } from '../../lib/reports/pdf';
import { shopDisplayName } from '../../lib/reports/valueFormat';
import { sessionStore } from '../../shell/sessionStore';
import type { Debtor } from './debtors';
import { debtorCsv, exportFileName, exportRows, pdfHeading, PDF_COLUMNS } from './exportRows';
import { T } from './texts';

/** The debtor list as a PDF: the shop name, the report's lines, a grid with a blue header row. */
export async function debtorPdf(list: readonly Debtor[], shopName: string, now: Date): Promise<Uint8Array> {
  const [{ jsPDF: JsPdf }, at] = await Promise.all([import('jspdf'), import('jspdf-autotable')]);
  const pdf = new JsPdf({ unit: 'mm', format: 'a4' });
  pdf.setFontSize(16);
  pdf.text(pdfText(shopDisplayName({ shopName })), 14, 16);
  pdf.setFontSize(10);
  let y = 24;
  for (const line of pdfHeading(list, now)) {
    pdf.text(pdfText(line), 14, y);
    y += 5;
  }
  at.autoTable(pdf, {
    startY: y + 2,
    theme: 'grid',
    head: [[...PDF_COLUMNS]],
    body: exportRows(list).map((row) => row.map(pdfText)),
    headStyles: { fillColor: [41, 128, 185], textColor: 255 },
    styles: { fontSize: 8 },
    columnStyles: { 0: { halign: 'right' }, 4: { halign: 'right' }, 6: { halign: 'right' } },
    margin: { left: 14, right: 14 },
  });
  return new Uint8Array(pdf.output('arraybuffer'));
}

const BOM = '\uFEFF';
export const debtorCsvBytes = (list: readonly Debtor[]): Uint8Array => new TextEncoder().encode(BOM + debtorCsv(list));

const deps = (done: string): ExportDeps => ({
  transport: host,
  token: () => sessionStore.get().token ?? '',
  shop: shopFromSettings,
  notifySaved: () => notify.success(done),
});

/** Writes the list in the format and saves it as "Credit_Payments_<yyyyMMdd>.<pdf|csv>"; null when cancelled. */
export async function exportDebtors(list: readonly Debtor[], kind: 'pdf' | 'csv', now = new Date()): Promise<string | null> {
  const name = `${exportFileName(now)}.${kind}`;
  if (kind === 'pdf') {
    const bytes = await debtorPdf(list, shopFromSettings().shopName ?? '', now);
    return saveBytes(deps(T.pdfDone), name, bytes, EXPORT_KINDS.pdf);
  }
  return saveBytes(deps(T.csvDone), name, debtorCsvBytes(list), EXPORT_KINDS.csv);
}
