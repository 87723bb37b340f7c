import { Loader2, Printer, Undo2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { invoke } from '../host';
import {
  freshMoneyChoice,
  moneyArgs,
  returnableLines,
  returnData,
  returnDoneMessage,
  returnEstimate,
  returnFailedMessage,
  UNREADABLE_BILL,
  type CreditNote,
  type DependencyReport,
  type MoneyChoice,
  type ReturnAnswer,
  type ReturnBillRow,
} from '../lib/billActions';
import { formatMoney } from '../lib/format';
import { notify } from '../lib/notify';
import { sessionStore } from '../shell/sessionStore';
import { errorText } from '../shell/signIn';
import { CreditNoteDialog } from './CreditNoteDialog';
import { MoneyBackChoice } from './MoneyBackChoice';

export interface ReturnDialogProps {
  open: boolean;
  onClose: () => void;
  bill: ReturnBillRow | null;
  /** The bill was returned: reload what shows it. */
  onSuccess: () => void;
  /** Offered as "Cancel bill instead": keep the bill, marked cancelled. */
  onCancelInstead?: () => void;
}

const token = () => sessionStore.get().token ?? '';

/**
 * Returns a bill, whole or some of its lines: their pieces back to stock, the money paid for them
 * refunded or kept as advance, and for a tax invoice a credit note to print.
 */
export function ReturnDialog({ open, onClose, bill, onSuccess, onCancelInstead }: ReturnDialogProps) {
  const [notes, setNotes] = useState('');
  const [working, setWorking] = useState(false);
  const [report, setReport] = useState<DependencyReport | null>(null);
  const [readError, setReadError] = useState<string | null>(null);
  const [chosen, setChosen] = useState<Set<string>>(new Set());
  const [choice, setChoice] = useState<MoneyChoice>(freshMoneyChoice);
  const [creditNote, setCreditNote] = useState<CreditNote | null>(null);
  const notesField = useRef<HTMLTextAreaElement>(null);
  const billId = open ? (bill?.id ?? null) : null;

  useEffect(() => {
    setNotes('');
    setWorking(false);
    setReport(null);
    setReadError(null);
    setChoice(freshMoneyChoice());
    if (!billId) return;
    let live = true;
    invoke<DependencyReport>('bill_dependencies', { token: token(), billId })
      .then((r) => {
        if (!live) return;
        setReport(r);
        setChosen(new Set(returnableLines(r).map((l) => l.id)));
      })
      .catch((e) => live && setReadError(errorText(e, UNREADABLE_BILL)));
    return () => {
      live = false;
    };
  }, [billId]);

  const lines = returnableLines(report);
  const estimate = returnEstimate(report, chosen);
  // What comes back goes to the advance first, as far as the bill used it.
  const advanceBack = estimate.whole ? (report?.advanceToRestore ?? 0) : Math.min(estimate.back, report?.advanceToRestore ?? 0);
  const moneyOut = estimate.whole ? (report?.moneyToSettle ?? 0) : Math.round((estimate.back - advanceBack) * 100) / 100;
  const toggle = (id: string) =>
    setChosen((s) => {
      const next = new Set(s);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const confirm = async () => {
    if (!bill || !report || working || (lines.length > 0 && chosen.size === 0)) return;
    setWorking(true);
    try {
      const picked = estimate.whole ? undefined : lines.filter((l) => chosen.has(l.id)).map((l) => l.id);
      const answer = await invoke<ReturnAnswer>('secure_process_return', {
        token: token(),
        returnData: returnData(bill, notes, picked, moneyArgs(choice, moneyOut)),
      });
      notify.success(returnDoneMessage(answer));
      setWorking(false);
      onSuccess();
      if (answer?.creditNote) setCreditNote(answer.creditNote);
      onClose();
    } catch (error) {
      setWorking(false);
      notify.error(returnFailedMessage(error));
    }
  };

  const ready = report !== null && (lines.length === 0 || chosen.size > 0);
  return (
    <>
      <Dialog
        open={open && bill !== null}
        title="Process Return"
        onClose={onClose}
        initialFocus={notesField}
        width="max-w-lg"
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
            <Button variant="danger" disabled={working || !ready} onClick={() => void confirm()}>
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
        {!report && !readError && (
          <p className="mt-3 flex items-center gap-2 text-slate-500" role="status">
            <Loader2 size={16} className="animate-spin" aria-hidden />
            Checking what this bill affects…
          </p>
        )}
        {readError && (
          <p role="alert" className="mt-3 rounded-lg bg-red-50 px-3 py-2 text-red-700">
            {readError}
          </p>
        )}
        {lines.length > 1 && (
          <fieldset className="mt-3">
            <legend className="mb-1 text-xs font-medium text-slate-600">Lines coming back</legend>
            <ul className="max-h-40 divide-y divide-slate-100 overflow-y-auto rounded-lg border border-slate-200">
              {lines.map((l) => (
                <li key={l.id}>
                  <label className="flex cursor-pointer items-center gap-2 px-3 py-1.5 text-sm">
                    <input type="checkbox" className="accent-gold-600" checked={chosen.has(l.id)} onChange={() => toggle(l.id)} />
                    <span className="flex-1 text-ink">{l.name || '—'}</span>
                    <span className="text-slate-600 tabular-nums">{formatMoney(l.value ?? 0)}</span>
                  </label>
                </li>
              ))}
            </ul>
            <p className="mt-1 text-xs text-slate-500" data-testid="return-value">
              {estimate.whole ? 'The whole bill comes back' : `Returning ${chosen.size} of ${lines.length} lines`}: {formatMoney(estimate.value)}
            </p>
          </fieldset>
        )}
        {report && (
          <div className="mt-3">
            <MoneyBackChoice
              advance={advanceBack}
              money={moneyOut}
              hasCustomer={!!report.bill.customer}
              value={choice}
              onChange={setChoice}
            />
          </div>
        )}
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
        {report && report.bill.type === 'GST Invoice' && (
          <p className="mt-2 flex items-center gap-1.5 text-xs text-slate-500">
            <Printer size={14} aria-hidden />A credit note is issued for the goods returned, ready to print.
          </p>
        )}
      </Dialog>
      <CreditNoteDialog note={creditNote} onClose={() => setCreditNote(null)} />
    </>
  );
}
