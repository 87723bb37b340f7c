import type { CreditNote } from '../lib/billActions';
import { useStore } from '../lib/store';
import { settingsStore } from '../shell/settingsStore';
import { CREDIT_NOTE_PAGE_ID, CreditNotePage } from './CreditNotePage';
import { DocumentDialog } from './DocumentDialog';

export interface CreditNoteDialogProps {
  /** The note shown; the dialog is open while there is one. */
  note: CreditNote | null;
  onClose: () => void;
}

/** The credit note of a return: its page as it prints, and "Print" / "Download PDF". */
export function CreditNoteDialog({ note, onClose }: CreditNoteDialogProps) {
  const { printSettings } = useStore(settingsStore);
  return (
    <DocumentDialog
      job={note && { bill: { isQuotation: false, billNumber: note.number }, paper: 'A4', landscape: false, title: `CreditNote_${note.number}` }}
      title={note ? `Credit Note ${note.number}` : 'Credit Note'}
      onClose={onClose}
      width="max-w-5xl"
      noun="credit note"
      printLabel="Print Credit Note"
      pageId={CREDIT_NOTE_PAGE_ID}
      scale={0.8}
    >
      {note && <CreditNotePage note={note} shop={printSettings} />}
    </DocumentDialog>
  );
}
