import { AlertTriangle, ReceiptText } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { Dialog } from '../../components/Dialog';
import { SelectField, TextField } from '../../components/Field';
import { showMessage } from '../../components/MessageBox';
import { parseDayText } from '../../lib/customerHistory';
import type { Customer } from '../../lib/customers';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, formatMoney } from '../../lib/format';
import { notify } from '../../lib/notify';
import { CustomerCombobox } from '../Customers/CustomerCombobox';
import {
  BENEFITS,
  durationWarning,
  enrolOptions,
  enrolPreview,
  modeLabel,
  PAYMENT_MODES,
  progressOf,
  templateProblem,
  type BenefitType,
  type Enrollment,
  type Instalment,
  type PaymentMode,
  type SchemeTemplate,
  type TemplateDraft,
} from './schemes';
import type { InstalmentAnswer } from './useSchemes';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const todayTyped = () => displayDate(localDate());

function Required({ children }: { children: string }) {
  return (
    <>
      {children} <span className="text-red-500">*</span>
    </>
  );
}

const BLANK: TemplateDraft = { name: '', months: '11', monthly: '', benefit: 'free_installment' };

export function NewSchemeDialog({ open, onClose, onCreate }: { open: boolean; onClose: () => void; onCreate: (d: TemplateDraft) => Promise<void> }) {
  const [draft, setDraft] = useState<TemplateDraft>(BLANK);
  const [busy, setBusy] = useState(false);
  const first = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (open) setDraft(BLANK);
  }, [open]);
  const set = <K extends keyof TemplateDraft>(key: K, value: TemplateDraft[K]) => setDraft((d) => ({ ...d, [key]: value }));
  const warning = draft.months.trim() === '' ? null : durationWarning(Number(draft.months));

  const submit = async () => {
    if (busy) return;
    const problem = templateProblem(draft);
    if (problem) {
      await showMessage(problem);
      return;
    }
    setBusy(true);
    try {
      await onCreate(draft);
      notify.success(`Scheme "${draft.name.trim()}" created`);
      onClose();
    } catch (e) {
      notify.error(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open={open}
      title="New Scheme Template"
      onClose={onClose}
      initialFocus={first}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button variant="primary" disabled={busy} onClick={() => void submit()}>
            {busy ? 'Creating...' : 'Create Scheme'}
          </Button>
        </>
      }
    >
      <form
        className="flex flex-col gap-4"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <TextField ref={first} label="Scheme Name" note="*" placeholder="e.g. Swarna Nidhi 11+1" value={draft.name} onChange={(v) => set('name', v)} required />
        <div className="grid grid-cols-2 gap-3">
          <TextField label="Duration (Months)" note="*" accept="digits" maxLength={3} value={draft.months} onChange={(v) => set('months', v)} required />
          <TextField label="Monthly Amount (₹)" note="*" accept="decimal" value={draft.monthly} onChange={(v) => set('monthly', v)} required />
        </div>
        {warning && (
          <p role="status" className="flex gap-2 rounded-lg bg-amber-50 px-3 py-2 text-xs text-amber-800 ring-1 ring-amber-200">
            <AlertTriangle size={15} aria-hidden className="mt-0.5 shrink-0" />
            {warning}
          </p>
        )}
        <SelectField label="Benefit Type" value={draft.benefit} onChange={(v) => set('benefit', v as BenefitType)} options={BENEFITS} />
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}

export function EnrollDialog({
  open,
  templates,
  onClose,
  onEnroll,
}: {
  open: boolean;
  templates: readonly SchemeTemplate[];
  onClose: () => void;
  onEnroll: (customer: Customer, scheme: SchemeTemplate, startDate: string) => Promise<void>;
}) {
  const [customer, setCustomer] = useState<Customer | null>(null);
  const [schemeId, setSchemeId] = useState('');
  const [start, setStart] = useState(todayTyped());
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (!open) return;
    setCustomer(null);
    setSchemeId('');
    setStart(todayTyped());
  }, [open]);
  const options = enrolOptions(templates);
  const chosen = templates.find((t) => t.id === schemeId && t.isActive) ?? null;

  const submit = async () => {
    if (busy) return;
    if (!customer || !chosen) {
      await showMessage('Please select both a customer and a scheme');
      return;
    }
    const day = parseDayText(start);
    if (!day) {
      await showMessage('Please enter the start date as dd/mm/yyyy');
      return;
    }
    setBusy(true);
    try {
      await onEnroll(customer, chosen, day);
      notify.success(`${customer.name} enrolled in ${chosen.name}`);
      onClose();
    } catch (e) {
      notify.error(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open={open}
      title="Enroll Customer"
      onClose={onClose}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button variant="primary" disabled={busy} onClick={() => void submit()}>
            {busy ? 'Enrolling...' : 'Enroll Customer'}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <div className="flex flex-col gap-1.5">
          <label htmlFor="scheme-customer" className="text-sm font-medium text-slate-700">
            <Required>Customer</Required>
          </label>
          <CustomerCombobox id="scheme-customer" value={customer} onChange={setCustomer} />
        </div>
        <SelectField
          label="Scheme Template *"
          value={schemeId}
          onChange={setSchemeId}
          options={[{ value: '', label: '-- Select Scheme --' }, ...options]}
        />
        {chosen && (
          <ul aria-label="Scheme preview" className="rounded-lg bg-gold-50 px-3 py-2 text-sm text-gold-900 ring-1 ring-gold-200">
            {enrolPreview(chosen).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        )}
        <DayField label="Start Date *" value={start} onChange={setStart} className="w-44" />
      </div>
    </Dialog>
  );
}

export function PayDialog({
  enrollment,
  onClose,
  onPay,
}: {
  enrollment: Enrollment | null;
  onClose: () => void;
  /** Collects the instalment; the dialog closes on success. */
  onPay: (e: Enrollment, month: number, mode: PaymentMode, notes: string) => Promise<InstalmentAnswer>;
}) {
  const [mode, setMode] = useState<PaymentMode>('cash');
  const [notes, setNotes] = useState('');
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => {
    setMode('cash');
    setNotes('');
    setFailure(null);
  }, [enrollment?.id]);
  if (!enrollment) return null;
  const progress = progressOf(enrollment.instalments.length, enrollment.scheme.durationMonths);
  const month = enrollment.instalments.length + 1;
  const over = progress.next === null;

  const submit = async () => {
    if (busy || over) return;
    setBusy(true);
    setFailure(null);
    try {
      await onPay(enrollment, month, mode, notes.trim());
    } catch (e) {
      setFailure(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const row = (label: string, value: string) => (
    <div className="flex justify-between gap-4 py-1">
      <dt className="text-slate-500">{label}</dt>
      <dd className="text-right font-medium text-ink">{value}</dd>
    </div>
  );
  return (
    <Dialog
      open
      title="Pay Installment"
      onClose={onClose}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button variant="primary" disabled={busy || over} onClick={() => void submit()}>
            {busy ? 'Processing...' : 'Collect Payment'}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <dl className="rounded-lg bg-slate-50 px-3 py-2">
          {row('Customer:', enrollment.customerName ?? 'Unknown')}
          {row('Scheme:', enrollment.scheme.name)}
          {row('Progress:', `${progress.paid} / ${progress.months} Months Paid`)}
        </dl>
        <div className="grid grid-cols-2 gap-3">
          <TextField label="Paying For Month" value={`#${month}`} onChange={() => {}} readOnly />
          <TextField label="Amount (₹)" value={formatIndian(enrollment.scheme.monthlyAmount, 2)} onChange={() => {}} readOnly />
        </div>
        <SelectField label="Payment Mode" value={mode} onChange={(v) => setMode(v as PaymentMode)} options={PAYMENT_MODES} />
        <TextField label="Notes (Optional)" placeholder="e.g. Transaction Ref No" value={notes} onChange={setNotes} maxLength={200} />
        {failure && (
          <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700">
            {failure}
          </p>
        )}
      </div>
    </Dialog>
  );
}

/** An enrolment's instalments, each with its receipt. */
export function InstalmentsDialog({
  enrollment,
  onClose,
  onReceipt,
}: {
  enrollment: Enrollment | null;
  onClose: () => void;
  onReceipt: (e: Enrollment, i: Instalment) => void;
}) {
  if (!enrollment) return null;
  return (
    <Dialog open title={`Instalments — ${enrollment.customerName ?? 'Unknown'}`} onClose={onClose} width="max-w-lg" footer={<Button onClick={onClose}>Close</Button>}>
      <p className="mb-3 text-slate-500">
        {enrollment.scheme.name} · started {displayDate(enrollment.startDate)}
      </p>
      {enrollment.instalments.length === 0 ? (
        <p className="py-6 text-center text-slate-400">No instalments paid yet.</p>
      ) : (
        <ul className="divide-y divide-slate-100" aria-label="Instalments paid">
          {enrollment.instalments.map((i) => (
            <li key={i.month} className="flex items-center gap-3 py-2">
              <span className="w-20 font-medium text-ink">Month {i.month}</span>
              <span className="flex-1 text-slate-500 tabular-nums">
                {displayDate(i.date)} · {modeLabel(i.paymentMode)}
              </span>
              <span className="font-semibold text-ink tabular-nums">{formatMoney(i.amount)}</span>
              <Button variant="ghost" className="px-2! py-1! text-xs" onClick={() => onReceipt(enrollment, i)} aria-label={`Receipt for month ${i.month}`}>
                <ReceiptText size={14} aria-hidden />
                Receipt
              </Button>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
