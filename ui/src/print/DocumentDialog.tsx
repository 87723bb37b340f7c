import { Download, Printer } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { notify } from '../lib/notify';
import { printBill, savePdf, type PrintJob } from './printActions';
import { printDeps } from './printDeps';
import { errorText } from './printers';

export interface DocumentDialogProps {
  /** What is printed; the dialog is open while there is one. */
  job: PrintJob | null;
  title: string;
  onClose: () => void;
  width: string;
  /** The document in the failure texts: "Could not print the <noun>: …". */
  noun: string;
  printLabel: string;
  /** The id of the page element that prints. */
  pageId: string;
  /** How far the page is shrunk to fit the dialog. */
  scale: number;
  /** The page as it prints. */
  children: ReactNode;
}

/** A document the shop hands out (credit note, pawn ticket, receipt): its page, "Print" and "Download PDF". */
export function DocumentDialog({ job, title, onClose, width, noun, printLabel, pageId, scale, children }: DocumentDialogProps) {
  const [busy, setBusy] = useState<'print' | 'pdf' | null>(null);
  const page = () => document.getElementById(pageId);

  const run = async (what: 'print' | 'pdf') => {
    if (!job || busy) return;
    setBusy(what);
    try {
      // The system's default printer, or its print window where this window cannot print itself.
      const answer = what === 'print' ? await printBill(page(), job, '', printDeps()) : await savePdf(page(), job, printDeps());
      if (answer) notify.success(answer);
    } catch (error) {
      notify.error(`Could not ${what === 'print' ? 'print' : 'save'} the ${noun}: ${errorText(error)}`);
    } finally {
      setBusy(null);
    }
  };

  return (
    <Dialog
      open={job !== null}
      title={title}
      onClose={onClose}
      width={width}
      footer={
        <>
          <Button onClick={onClose}>Done</Button>
          <Button disabled={busy !== null} onClick={() => void run('pdf')}>
            <Download size={16} aria-hidden />
            {busy === 'pdf' ? 'Generating PDF...' : 'Download PDF'}
          </Button>
          <Button variant="primary" disabled={busy !== null} onClick={() => void run('print')}>
            <Printer size={16} aria-hidden />
            {busy === 'print' ? 'Printing...' : printLabel}
          </Button>
        </>
      }
    >
      {job && (
        <div className="max-h-[60vh] overflow-auto rounded-lg bg-slate-100 p-3">
          <div style={{ transform: `scale(${scale})`, transformOrigin: 'top', marginBottom: `${-(1 - scale) * 100}%` }}>{children}</div>
        </div>
      )}
    </Dialog>
  );
}
