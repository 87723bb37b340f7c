import { useEffect, useId, useRef, useState } from 'react';
import { DayField } from '../../components/DayField';
import { SelectField, TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import type { Customer } from '../../lib/customers';
import { displayDate, localDate } from '../../lib/dates';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import { addDays, checkTicket } from './repairs';
import { createRepair, karigarOptions, type KarigarOption } from './repairsData';
import { T } from './texts';

export interface NewTicketDialogProps {
  open: boolean;
  onClose: () => void;
  onCreated: (ticket: { id: string; receipt: string }) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const area =
  'rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

/** Takes an item in for repair: whose it is, what it is, what must be done, by when and for how much. */
export function NewTicketDialog({ open, onClose, onCreated }: NewTicketDialogProps) {
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [karigars, setKarigars] = useState<KarigarOption[]>([]);
  const [karigarId, setKarigarId] = useState('');
  const [item, setItem] = useState('');
  const [issue, setIssue] = useState('');
  const [received, setReceived] = useState('');
  const [expected, setExpected] = useState('');
  const [estimate, setEstimate] = useState('');
  const [notes, setNotes] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const customerId = useId();
  const itemId = useId();
  const issueId = useId();
  const notesId = useId();
  const customerInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    const today = localDate();
    setCustomer(null);
    setKarigarId('');
    setItem('');
    setIssue('');
    setReceived(displayDate(today));
    setExpected(displayDate(addDays(today, 3)));
    setEstimate('');
    setNotes('');
    setError(null);
    let live = true;
    karigarOptions().then(
      (rows) => live && setKarigars(rows),
      (e: unknown) => live && setError(T.karigarsFailed(errorText(e))),
    );
    return () => {
      live = false;
    };
  }, [open]);

  const submit = async () => {
    if (busy) return;
    const checked = checkTicket({ customerId: customer?.id ?? null, karigarId, item, issue, received, expected, estimate, notes });
    if ('error' in checked) return setError(checked.error);
    setError(null);
    setBusy(true);
    try {
      const made = await createRepair(checked.values);
      if (made) onCreated(made);
      else setError(T.notStored);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const label = (htmlFor: string, text: string, required: boolean) => (
    <label htmlFor={htmlFor} className="text-sm font-medium text-slate-700">
      {text}
      {required && ' *'}
    </label>
  );

  return (
    <FormDialog
      open={open}
      title={T.newTicket}
      onClose={onClose}
      width="max-w-2xl"
      initialFocus={customerInput}
      onSubmit={submit}
      submitLabel={T.createTicket}
      busyLabel={T.creating}
      busy={busy}
      error={error}
      className="flex flex-col gap-3.5"
    >
      <div className="grid grid-cols-2 gap-4">
        <div className="flex flex-col gap-1.5">
          {label(customerId, T.customer, true)}
          <CustomerCombobox id={customerId} value={customer} onChange={setCustomer} inputRef={customerInput} />
        </div>
        <SelectField
          label={T.karigar}
          value={karigarId}
          onChange={setKarigarId}
          options={[
            { value: '', label: T.unassigned },
            ...karigars.map((k) => ({ value: k.id, label: Number(k.is_active) === 0 ? `${k.name} ${T.inactive}` : k.name })),
          ]}
        />
      </div>
      <div className="flex flex-col gap-1.5">
        {label(itemId, T.item, true)}
        <input id={itemId} value={item} onChange={(e) => setItem(e.target.value)} placeholder={T.itemPlaceholder} className={area} />
      </div>
      <div className="flex flex-col gap-1.5">
        {label(issueId, T.issue, true)}
        <textarea id={issueId} rows={2} value={issue} onChange={(e) => setIssue(e.target.value)} placeholder={T.issuePlaceholder} className={area} />
      </div>
      <div className="grid grid-cols-3 items-end gap-4">
        <DayField label={`${T.receivedDate} *`} value={received} onChange={setReceived} className="w-full" />
        <DayField label={`${T.expectedDate} *`} value={expected} onChange={setExpected} className="w-full" />
        <TextField label={T.estimate} value={estimate} onChange={setEstimate} accept="decimal" placeholder={T.estimatePlaceholder} />
      </div>
      <div className="flex flex-col gap-1.5">
        {label(notesId, T.notes, false)}
        <textarea id={notesId} rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} placeholder={T.notesPlaceholder} className={area} />
      </div>
    </FormDialog>
  );
}
