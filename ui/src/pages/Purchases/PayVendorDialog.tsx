import { useEffect, useId, useState } from 'react';
import { Button } from '../../components/Button';
import { SelectField, TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { formatMoney, toNumber } from '../../lib/format';
import { round2 } from '../../lib/money';
import { checkPayment, invoiceLabel, stepOnArrows, type PaymentMode } from './purchaseBill';
import { payVendor, type PurchaseBillRow, type VendorPaymentAnswer } from './purchasesData';
import { T } from './texts';

export interface PayVendorDialogProps {
  bill: PurchaseBillRow | null;
  onClose: () => void;
  onPaid: (answer: VendorPaymentAnswer) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Pays some or all of what a purchase bill still owes the vendor. */
export function PayVendorDialog({ bill, onClose, onPaid }: PayVendorDialogProps) {
  const [amount, setAmount] = useState('');
  const [mode, setMode] = useState<PaymentMode>('bank_transfer');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const notesId = useId();

  useEffect(() => {
    if (!bill) return;
    setAmount('');
    setMode('bank_transfer');
    setNotes('');
    setError(null);
  }, [bill]);

  const balance = toNumber(bill?.balance_due);

  const submit = async () => {
    if (!bill || busy) return;
    const checked = checkPayment(amount, balance);
    if (!checked.ok) return setError(checked.error);
    setError(null);
    setBusy(true);
    try {
      onPaid(await payVendor({ billId: bill.id, amount: checked.value, mode, notes: notes.trim() }));
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={bill !== null}
      title={T.payTitle}
      onClose={onClose}
      width="max-w-lg"
      onSubmit={submit}
      submitLabel={T.logPayment}
      busyLabel={T.processing}
      busy={busy}
      error={error}
    >
      {bill && (
        <>
          <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 rounded-lg bg-gold-50 px-4 py-3 text-sm">
            <dt className="text-slate-500">{T.vendorColon}</dt>
            <dd className="font-medium text-ink">{bill.vendor_name || T.unknown}</dd>
            <dt className="text-slate-500">{T.invoiceColon}</dt>
            <dd className="text-ink">{invoiceLabel(bill)}</dd>
            <dt className="text-slate-500">{T.totalColon}</dt>
            <dd className="text-ink tabular-nums">{formatMoney(toNumber(bill.total))}</dd>
            <dt className="text-slate-500">{T.balanceColon}</dt>
            <dd className="font-semibold text-gold-800 tabular-nums" data-testid="current-balance">
              {formatMoney(balance)}
            </dd>
          </dl>
          <div className="flex items-end gap-2">
            <TextField
              className="flex-1"
              label={`${T.paymentAmount} *`}
              value={amount}
              onChange={setAmount}
              accept="decimal"
              onKeyDown={(e) => stepOnArrows(e, amount, 0.01, 2, setAmount)}
              placeholder="0.00"
              autoComplete="off"
            />
            <Button onClick={() => setAmount(round2(balance).toFixed(2))}>{T.payFull}</Button>
          </div>
          <SelectField label={T.paymentMode} value={mode} onChange={(v) => setMode(v as PaymentMode)} options={T.payModes} />
          <div className="flex flex-col gap-1.5">
            <label htmlFor={notesId} className="text-sm font-medium text-slate-700">
              {T.reference}
            </label>
            <input
              id={notesId}
              value={notes}
              onChange={(e) => setNotes(e.target.value)}
              placeholder={T.referencePlaceholder}
              autoComplete="off"
              className="rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
        </>
      )}
    </FormDialog>
  );
}
