import { AlertTriangle, Loader2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { invoke } from '../host';
import {
  actionHeading,
  actionIntro,
  actionWarning,
  ALREADY_CANCELLED_NOTE,
  canConfirm,
  CHECKING_TEXT,
  confirmLabel,
  deletesCancelledBill,
  freshMoneyChoice,
  moneyArgs,
  moneyBack,
  reasonPlaceholder,
  reasonToSend,
  reportSections,
  reportSummary,
  UNREADABLE_BILL,
  type BillAction,
  type DependencyReport,
  type MoneyChoice,
} from '../lib/billActions';
import { notify } from '../lib/notify';
import { sessionStore } from '../shell/sessionStore';
import { errorText } from '../shell/signIn';
import { MoneyBackChoice } from './MoneyBackChoice';

export interface CancelOrDeleteDialogProps {
  /** The bill acted on; the dialog is open while there is one. */
  bill: { id: string; number: string } | null;
  action: BillAction;
  onClose: () => void;
  /** The bill was cancelled or deleted: reload what shows it. */
  onDone: () => void;
}

const token = () => sessionStore.get().token ?? '';

/** Shows what cancelling or deleting a bill will undo, then does it through the guarded command. */
export function CancelOrDeleteDialog({ bill, action, onClose, onDone }: CancelOrDeleteDialogProps) {
  const [report, setReport] = useState<DependencyReport | null>(null);
  const [readError, setReadError] = useState<string | null>(null);
  const [reason, setReason] = useState('');
  const [working, setWorking] = useState(false);
  const [choice, setChoice] = useState<MoneyChoice>(freshMoneyChoice);
  const keep = useRef<HTMLButtonElement>(null);
  const billId = bill?.id ?? null;

  useEffect(() => {
    setReport(null);
    setReadError(null);
    setReason('');
    setWorking(false);
    setChoice(freshMoneyChoice());
    if (!billId) return;
    let live = true;
    invoke<DependencyReport>('bill_dependencies', { token: token(), billId })
      .then((r) => live && setReport(r))
      .catch((e) => live && setReadError(errorText(e, UNREADABLE_BILL)));
    return () => {
      live = false;
    };
  }, [billId, action]);

  const confirm = async () => {
    if (!bill || !canConfirm(report, action, working)) return;
    setWorking(true);
    try {
      const command = action === 'delete' ? 'secure_delete_bill' : 'secure_cancel_bill';
      const answer = await invoke<string>(command, {
        token: token(),
        billId: bill.id,
        reason: reasonToSend(reason),
        ...moneyArgs(choice, back.money),
      });
      notify.success(String(answer));
      setWorking(false);
      onDone();
    } catch (e) {
      setWorking(false);
      notify.error(errorText(e, UNREADABLE_BILL));
    }
  };

  const number = report?.bill.number ?? bill?.number ?? '';
  const back = moneyBack(report);
  const danger = action === 'delete';

  return (
    <Dialog
      open={bill !== null}
      title={actionHeading(action, number)}
      onClose={onClose}
      initialFocus={keep}
      width="max-w-lg"
      footer={
        <>
          <Button ref={keep} onClick={onClose}>
            Keep bill
          </Button>
          <Button variant={danger ? 'danger' : 'primary'} disabled={!canConfirm(report, action, working)} onClick={() => void confirm()}>
            {confirmLabel(action, working)}
          </Button>
        </>
      }
    >
      <p className="mb-3 text-slate-600">{actionIntro(action)}</p>
      {!report && !readError && (
        <p className="flex items-center gap-2 py-4 text-slate-500" role="status">
          <Loader2 size={16} className="animate-spin" aria-hidden />
          {CHECKING_TEXT}
        </p>
      )}
      {readError && (
        <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-red-700">
          {readError}
        </p>
      )}
      {report && (
        <div className="flex flex-col gap-3">
          <dl className="grid grid-cols-3 gap-2 rounded-lg bg-slate-50 px-3 py-2">
            {reportSummary(report).map(([name, value]) => (
              <div key={name}>
                <dt className="text-xs text-slate-500">{name}</dt>
                <dd className="font-medium text-ink tabular-nums">{value}</dd>
              </div>
            ))}
          </dl>
          {deletesCancelledBill(report, action) && <p className="rounded-lg bg-slate-50 px-3 py-2 text-slate-600">{ALREADY_CANCELLED_NOTE}</p>}
          <div className="flex max-h-72 flex-col gap-2.5 overflow-y-auto" data-testid="bill-effects">
            {reportSections(report, action).map((s) => (
              <section key={s.title}>
                <h3 className="text-xs font-semibold tracking-wide text-slate-500 uppercase">{s.title}</h3>
                <ul className="mt-0.5 list-inside list-disc text-ink marker:text-gold-400">
                  {s.lines.map((line) => (
                    <li key={line}>{line}</li>
                  ))}
                </ul>
                {s.note && <p className="mt-0.5 text-xs text-slate-500">{s.note}</p>}
              </section>
            ))}
          </div>
          <MoneyBackChoice
            advance={back.advance}
            money={back.money}
            hasCustomer={!!report.bill.customer}
            value={choice}
            onChange={setChoice}
          />
          <div>
            <label htmlFor="bill-action-reason" className="mb-1 block text-xs font-medium text-slate-600">
              Reason (optional)
            </label>
            <input
              id="bill-action-reason"
              value={reason}
              placeholder={reasonPlaceholder(action)}
              autoComplete="off"
              onChange={(e) => setReason(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') {
                  e.preventDefault();
                  void confirm();
                }
              }}
              className="w-full rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
          <p className={`flex items-center gap-1.5 text-xs font-medium ${danger ? 'text-red-600' : 'text-amber-700'}`}>
            <AlertTriangle size={14} aria-hidden />
            {actionWarning(action)}
          </p>
        </div>
      )}
    </Dialog>
  );
}
