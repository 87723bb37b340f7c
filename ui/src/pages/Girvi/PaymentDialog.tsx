import { useEffect, useId, useMemo, useState } from 'react';
import { SelectField, TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { formatMoney, toNumber } from '../../lib/format';
import { positionOf, type LoanRow } from '../../lib/girvi/loans';
import { splitPayment, type PaymentType } from '../../lib/girvi/position';
import { r2 } from '../../lib/reports/helpers';
import { randomUuid } from '../../lib/uuid';
import { recordPayment, type PaymentAnswer } from './girviData';
import { T } from './texts';

export interface PaymentDialogProps {
  loan: LoanRow | null;
  onClose: () => void;
  onRecorded: (answer: PaymentAnswer) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Records a repayment of interest, principal or both, split on the loan's position now. */
export function PaymentDialog({ loan, onClose, onRecorded }: PaymentDialogProps) {
  const [type, setType] = useState<PaymentType>('interest');
  const [amount, setAmount] = useState('');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  // One request per opening: a retry after a lost answer lands once.
  const [requestId, setRequestId] = useState('');
  const notesId = useId();

  useEffect(() => {
    if (!loan) return;
    setType('interest');
    setAmount('');
    setNotes('');
    setError(null);
    setRequestId(randomUuid());
  }, [loan]);

  const position = useMemo(() => (loan ? positionOf(loan) : null), [loan]);
  const typed = toNumber(amount);
  const split = position && typed > 0 ? splitPayment(type, typed, position.accruedInterest) : null;

  const submit = async () => {
    if (!loan || busy) return;
    const value = toNumber(amount);
    if (!(value > 0)) return setError(T.validAmount);
    // The split on the position at this moment.
    const now = positionOf(loan);
    const parts = splitPayment(type, value, now.accruedInterest);
    setError(null);
    setBusy(true);
    try {
      const answer = await recordPayment({ loanId: loan.id, amount: r2(value), type, ...parts, notes: notes.trim(), requestId });
      onRecorded(answer);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={loan !== null}
      title={T.paymentTitle}
      onClose={onClose}
      width="max-w-lg"
      onSubmit={submit}
      submitLabel={T.recordPayment}
      busyLabel={T.processing}
      busy={busy}
      error={error}
    >
      {loan && position && (
        <>
          <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 rounded-lg bg-gold-50 px-4 py-3 text-sm">
            <dt className="text-slate-500">{T.receipt}</dt>
            <dd className="font-medium text-ink">{loan.receipt_number}</dd>
            <dt className="text-slate-500">{T.customerColon}</dt>
            <dd className="text-ink">{loan.customer_name || T.unknown}</dd>
            <dt className="text-slate-500">{T.currentPrincipal}</dt>
            <dd className="font-medium text-ink tabular-nums" data-testid="current-principal">
              {formatMoney(position.currentPrincipal)}
            </dd>
            <dt className="text-slate-500">{T.accruedInterest}</dt>
            <dd className="font-medium text-ink tabular-nums" data-testid="accrued-interest">
              {formatMoney(position.accruedInterest)}
            </dd>
          </dl>
          <SelectField label={T.paymentType} value={type} onChange={(v) => setType(v as PaymentType)} options={T.types} />
          <TextField label={`${T.amount} *`} value={amount} onChange={setAmount} accept="decimal" />
          {split && (
            <p className="-mt-2 text-xs text-slate-600" data-testid="split">
              {T.splitLine(formatMoney(split.interestCovered), formatMoney(split.principalCovered), formatMoney(r2(Math.max(0, position.currentPrincipal - split.principalCovered))))}
            </p>
          )}
          {split && type === 'interest' && split.interestCovered > position.accruedInterest && (
            <p className="-mt-2 text-xs text-amber-700">{T.interestBeyond(formatMoney(r2(split.interestCovered - position.accruedInterest)))}</p>
          )}
          {split && split.principalCovered > 0 && r2(position.currentPrincipal - split.principalCovered) === 0 && (
            <p className="-mt-2 text-xs text-emerald-700">{T.closesLoan}</p>
          )}
          <div className="flex flex-col gap-1.5">
            <label htmlFor={notesId} className="text-sm font-medium text-slate-700">
              {T.notes}
            </label>
            <input
              id={notesId}
              value={notes}
              onChange={(e) => setNotes(e.target.value)}
              placeholder={T.notesPlaceholder}
              className="rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
        </>
      )}
    </FormDialog>
  );
}
