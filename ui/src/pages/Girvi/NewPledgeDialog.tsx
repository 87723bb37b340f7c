import { AlertTriangle } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { DayField } from '../../components/DayField';
import { TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { parseDayText } from '../../lib/customerHistory';
import type { Customer } from '../../lib/customers';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, toNumber } from '../../lib/format';
import { overCeiling, type GirviConfig } from '../../lib/girvi/config';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import { createPledge } from './girviData';
import { T } from './texts';

export interface NewPledgeDialogProps {
  open: boolean;
  config: GirviConfig;
  onClose: () => void;
  onCreated: (loan: { id: string; receipt: string }) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const required = ' *';

/** Opens a pledge: the customer, what is pledged, its value, the loan and its rate. */
export function NewPledgeDialog({ open, config, onClose, onCreated }: NewPledgeDialogProps) {
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [items, setItems] = useState('');
  const [valuation, setValuation] = useState('');
  const [loanAmount, setLoanAmount] = useState('');
  const [rate, setRate] = useState('2.0');
  const [pledgeDay, setPledgeDay] = useState(displayDate(localDate()));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const itemsId = useId();
  const customerId = useId();

  useEffect(() => {
    if (!open) return;
    setCustomer(null);
    setItems('');
    setValuation('');
    setLoanAmount('');
    setRate('2.0');
    setPledgeDay(displayDate(localDate()));
    setError(null);
  }, [open]);

  const above = overCeiling(rate, config);

  const submit = async () => {
    if (busy) return;
    if (!customer) return setError(T.selectCustomer);
    if (!items.trim()) return setError(T.describeItems);
    const amount = toNumber(loanAmount);
    if (!(amount > 0)) return setError(T.enterLoanAmount);
    const day = parseDayText(pledgeDay);
    if (!day) return setError(T.badDate);
    setError(null);
    setBusy(true);
    try {
      const made = await createPledge({
        customerId: customer.id,
        items: items.trim(),
        valuation: toNumber(valuation),
        loanAmount: amount,
        rate: toNumber(rate),
        pledgeDate: day,
      });
      onCreated(made);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={open}
      title={T.pledgeTitle}
      onClose={onClose}
      width="max-w-xl"
      onSubmit={submit}
      submitLabel={T.createPledge}
      busyLabel={T.creating}
      busy={busy}
      error={error}
    >
      <div className="flex flex-col gap-1.5">
        <label htmlFor={customerId} className="text-sm font-medium text-slate-700">
          {T.customer}
          {required}
        </label>
        <CustomerCombobox id={customerId} value={customer} onChange={setCustomer} />
      </div>
      <div className="flex flex-col gap-1.5">
        <label htmlFor={itemsId} className="text-sm font-medium text-slate-700">
          {T.itemsLabel}
          {required}
        </label>
        <textarea
          id={itemsId}
          rows={2}
          value={items}
          onChange={(e) => setItems(e.target.value)}
          placeholder={T.itemsPlaceholder}
          className="rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
        />
      </div>
      <div className="grid grid-cols-2 gap-4">
        <TextField label={T.valuation} value={valuation} onChange={setValuation} accept="decimal" />
        <TextField label={`${T.loanAmount} *`} value={loanAmount} onChange={setLoanAmount} accept="decimal" />
        <TextField label={`${T.rate} *`} value={rate} onChange={setRate} accept="decimal" />
        <DayField label={`${T.pledgeDate} *`} value={pledgeDay} onChange={setPledgeDay} className="w-full" />
      </div>
      {above && (
        <p role="status" className="flex items-start gap-2 rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-800">
          <AlertTriangle size={16} aria-hidden className="mt-0.5 shrink-0" />
          {T.ceilingWarning(formatIndian(config.maxMonthlyRate, 2))}
        </p>
      )}
    </FormDialog>
  );
}
