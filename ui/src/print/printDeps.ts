import markPrintedSql from '@sql/bills/mark_printed.sql?raw';
import { host, invoke } from '../host';
import { browserDownload } from '../host/files';
import { dbExecute } from '../lib/db';
import { sessionStore } from '../shell/sessionStore';
import { printInHiddenFrame } from './hiddenFrame';
import { pagePdf } from './pdf';
import type { PrintDeps } from './printActions';
import { remember } from './printers';
import { PAPER, buildPrintDocument } from './printDocument';

const download = (name: string, bytes: Uint8Array) =>
  browserDownload(name, new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }));

/** The print buttons wired to this window, its back end and its session. */
export const printDeps = (): PrintDeps => ({
  shell: host().kind,
  // Every command needs the signed-in session.
  invoke: (name, args) => invoke(name, { token: sessionStore.get().token ?? '', ...args }),
  token: () => sessionStore.get().token ?? '',
  buildDocument: buildPrintDocument,
  printFromFrame: (html) => printInHiddenFrame(html),
  saveDialog: (o) => host().saveDialog(o),
  makePdf: (page, paper) => pagePdf(page, paper, PAPER[paper]),
  download,
  markPrinted: async (id) => {
    await dbExecute(markPrintedSql, [id]);
  },
  remember: (key, value) => remember(key, value),
});

