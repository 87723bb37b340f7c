import { Undo2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { invoke } from '../host';
import { RETURN_SUCCESS, returnData, returnFailedMessage, type ReturnBillRow } from '../lib/billActions';
import { notify } from '../lib/notify';
import { sessionStore } from '../shell/sessionStore';

export interface ReturnDialogProps {
  open: boolean;
  onClose: () => void;
  bill: ReturnBillRow | null;
  /** The bill was returned: reload what shows it. */
  onSuccess: () => void;
  /** Offered as "Cancel bill instead": keep the bill, marked cancelled. */
  onCancelInstead?: () => void;
}

/** Returns a whole bill: its pieces back to stock, its points and old-gold exchanges reversed. */
export function ReturnDialog({ open, onClose, bill, onSuccess, onCancelInstead }: ReturnDialogProps) {
  const [notes, setNotes] = useState('');
  const [working, setWorking] = useState(false);
  const notesField = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    if (open) {
      setNotes('');
      setWorking(false);
    }
  }, [open]);

  const confirm = async () => {
    if (!bill || working) return;
    setWorking(true);
    try {
      await invoke('secure_process_return', { token: sessionStore.get().token ?? '', returnData: returnData(bill, notes) });
      notify.success(RETURN_SUCCESS);
      setWorking(false);
      onSuccess();
      onClose();
    } catch (error) {
      setWorking(false);
      notify.error(returnFailedMessage(error));
    }
  };

  return (
    <Dialog
      open={open && bill !== null}
      title="Process Return"
      onClose={onClose}
      initialFocus={notesField}
      footer={
        <>
          {onCancelInstead && (
            <Button
              variant="ghost"
              className="mr-auto"
              title="Keep the bill on record, marked CANCELLED, counting in no totals"
              onClick={() => {
                onClose();
                onCancelInstead();
              }}
            >
              Cancel bill instead
            </Button>
          )}
          <Button onClick={onClose}>Cancel</Button>
          <Button variant="danger" disabled={working} onClick={() => void confirm()}>
            <Undo2 size={16} aria-hidden />
            {working ? 'Processing...' : 'Confirm Return'}
          </Button>
        </>
      }
    >
      <p className="font-medium text-ink">You are about to return this bill.</p>
      <ul className="mt-2 list-inside list-disc space-y-0.5 text-slate-600 marker:text-gold-400">
        <li>Items sold on it go back into stock.</li>
        <li>Loyalty points earned will be reversed.</li>
        <li>Any old-gold exchanges will be marked as returned.</li>
        <li className="font-medium text-red-600">This action cannot be undone.</li>
      </ul>
      <dl className="mt-4 rounded-lg bg-slate-50 px-3 py-2">
        <dt className="text-xs text-slate-500">Original Bill No.</dt>
        <dd className="font-semibold text-ink tabular-nums">{bill?.bill_number ?? ''}</dd>
      </dl>
      <label htmlFor="return-notes" className="mt-4 mb-1 block text-xs font-medium text-slate-600">
        Return Notes / Reason
      </label>
      <textarea
        id="return-notes"
        ref={notesField}
        rows={2}
        value={notes}
        placeholder="e.g. Customer changed mind, defective item..."
        onChange={(e) => setNotes(e.target.value)}
        className="w-full resize-none rounded-lg border border-slate-300 px-3 py-1.5 text-sm text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
      />
    </Dialog>
  );
}
