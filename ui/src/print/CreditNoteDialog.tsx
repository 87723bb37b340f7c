import { Download, Printer } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import type { CreditNote } from '../lib/billActions';
import { notify } from '../lib/notify';
import { useStore } from '../lib/store';
import { settingsStore } from '../shell/settingsStore';
import { CREDIT_NOTE_PAGE_ID, CreditNotePage } from './CreditNotePage';
import { printBill, savePdf, type PrintJob } from './printActions';
import { printDeps } from './printDeps';
import { errorText } from './printers';

export interface CreditNoteDialogProps {
  /** The note shown; the dialog is open while there is one. */
  note: CreditNote | null;
  onClose: () => void;
}

/** The credit note of a return: its page as it prints, and "Print" / "Download PDF". */
export function CreditNoteDialog({ note, onClose }: CreditNoteDialogProps) {
  const { printSettings } = useStore(settingsStore);
  const [busy, setBusy] = useState<'print' | 'pdf' | null>(null);
  const job = (n: CreditNote): PrintJob => ({
    bill: { isQuotation: false, billNumber: n.number },
    paper: 'A4',
    landscape: false,
    title: `CreditNote_${n.number}`,
  });
  const page = () => document.getElementById(CREDIT_NOTE_PAGE_ID);

  const run = async (what: 'print' | 'pdf') => {
    if (!note || busy) return;
    setBusy(what);
    try {
      // The system's default printer, or its print window where this window cannot print itself.
      const answer = what === 'print' ? await printBill(page(), job(note), '', printDeps()) : await savePdf(page(), job(note), printDeps());
      if (answer) notify.success(answer);
    } catch (error) {
      notify.error(`Could not ${what === 'print' ? 'print' : 'save'} the credit note: ${errorText(error)}`);
    } finally {
      setBusy(null);
    }
  };

  return (
    <Dialog
      open={note !== null}
      title={note ? `Credit Note ${note.number}` : 'Credit Note'}
      onClose={onClose}
      width="max-w-5xl"
      footer={
        <>
          <Button onClick={onClose}>Done</Button>
          <Button disabled={busy !== null} onClick={() => void run('pdf')}>
            <Download size={16} aria-hidden />
            {busy === 'pdf' ? 'Generating PDF...' : 'Download PDF'}
          </Button>
          <Button variant="primary" disabled={busy !== null} onClick={() => void run('print')}>
            <Printer size={16} aria-hidden />
            {busy === 'print' ? 'Printing...' : 'Print Credit Note'}
          </Button>
        </>
      }
    >
      {note && (
        <div className="max-h-[60vh] overflow-auto rounded-lg bg-slate-100 p-3">
          <div className="origin-top scale-[0.8]" style={{ marginBottom: '-20%' }}>
            <CreditNotePage note={note} shop={printSettings} />
          </div>
        </div>
      )}
    </Dialog>
  );
}
