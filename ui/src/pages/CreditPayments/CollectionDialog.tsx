import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { Dialog } from '../../components/Dialog';
import { invoke } from '../../host';
import { parseDayText } from '../../lib/customerHistory';
import { nameBadge } from '../../lib/customerSearch';
import { displayDate, localDate } from '../../lib/dates';
import { formatIndian, formatMoney } from '../../lib/format';
import { notify } from '../../lib/notify';
import { sessionStore } from '../../shell/sessionStore';
import {
  amountProblem,
  cleanAmount,
  collectArgs,
  FIELD_ORDER,
  freshForm,
  MODES,
  nextField,
  outstandingAfter,
  refusedAmountKey,
  type CollectAnswer,
  type CollectionForm,
  type CollectionMode,
  type FieldName,
} from './collection';
import type { Debtor } from './debtors';
import { dayOrDash } from './exportRows';
import { ledgerLines, owedOn, type UnpaidBill } from './ledger';
import { T } from './texts';
import { readAccount } from './useCreditData';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const control =
  'w-full rounded-lg border border-slate-300 bg-white px-2.5 py-1.5 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none disabled:bg-slate-100 disabled:text-slate-500';

function Field({ name, label, children }: { name: FieldName | 'type'; label: string; children: ReactNode }) {
  return (
    <div data-field={name} className="flex flex-col gap-1 text-xs font-medium text-slate-500">
      {label && <span>{label}</span>}
      {children}
    </div>
  );
}

function Ledger({ bills, name, error }: { bills: UnpaidBill[] | null; name: string; error: string | null }) {
  const lines = useMemo(() => (bills ? ledgerLines(bills, name) : []), [bills, name]);
  return (
    <section aria-label={T.accountDetails} className="flex min-h-0 min-w-0 flex-col">
      <h3 className="mb-2 text-sm font-semibold text-ink">{T.accountDetails}</h3>
      <div className="max-h-[46vh] min-h-[120px] overflow-auto rounded-lg border border-slate-200">
        <table className="w-full text-xs">
          <thead className="sticky top-0 bg-slate-50 text-left text-[11px] font-semibold text-slate-500 uppercase">
            <tr>
              {T.ledgerColumns.map((c) => (
                <th key={c} scope="col" className={`px-2 py-1.5 whitespace-nowrap ${c === 'Rs (₹)' || c === 'Sr. No.' ? 'text-right' : ''}`}>
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody className="divide-y divide-slate-100">
            {error ? (
              <tr>
                <td colSpan={10} className="px-2 py-6 text-center text-red-600">
                  {T.ledgerFailed(error)}
                </td>
              </tr>
            ) : bills === null ? (
              <tr>
                <td colSpan={10} className="px-2 py-6 text-center text-slate-400">
                  {T.ledgerLoading}
                </td>
              </tr>
            ) : lines.length === 0 ? (
              <tr>
                <td colSpan={10} className="px-2 py-6 text-center text-slate-400">
                  {T.noTransactions}
                </td>
              </tr>
            ) : (
              lines.map((l) => (
                <tr key={`${l.srNo}`} className={l.ju === 'Cr' ? 'bg-emerald-50/40' : ''}>
                  <td className="px-2 py-1 text-right text-slate-400 tabular-nums">{l.srNo}</td>
                  <td className="px-2 py-1 whitespace-nowrap">{l.billNumber}</td>
                  <td className="px-2 py-1">{l.billType}</td>
                  <td className="max-w-32 truncate px-2 py-1" title={l.accName}>
                    {l.accName}
                  </td>
                  <td className="px-2 py-1 whitespace-nowrap">{l.accGroup}</td>
                  <td className="px-2 py-1 text-right font-medium tabular-nums">{formatIndian(l.amount)}</td>
                  <td className="max-w-28 truncate px-2 py-1" title={l.note}>
                    {l.note}
                  </td>
                  <td className="max-w-28 truncate px-2 py-1" title={l.note1}>
                    {l.note1}
                  </td>
                  <td className={`px-2 py-1 font-semibold ${l.ju === 'Cr' ? 'text-emerald-600' : 'text-red-600'}`}>{l.ju}</td>
                  <td className="px-2 py-1 whitespace-nowrap tabular-nums">{dayOrDash(l.date)}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}

export interface CollectionDialogProps {
  debtor: Debtor | null;
  mayCollect: boolean;
  onClose: () => void;
  /** After a collection: the list is read again. */
  onCollected: () => void;
}

/** One debtor: who they are, what they owe, the collection form and the account of their unpaid bills. */
export function CollectionDialog({ debtor, mayCollect, onClose, onCollected }: CollectionDialogProps) {
  const today = displayDate(localDate());
  const [dateText, setDateText] = useState(today);
  const [form, setForm] = useState<CollectionForm>(() => freshForm(localDate()));
  const [problem, setProblem] = useState<string | null>(null);
  const [working, setWorking] = useState(false);
  const [bills, setBills] = useState<UnpaidBill[] | null>(null);
  const [ledgerError, setLedgerError] = useState<string | null>(null);
  const panel = useRef<HTMLDivElement>(null);
  const dateBox = useRef<HTMLDivElement>(null);

  const focusField = (name: FieldName) => {
    panel.current?.querySelector<HTMLElement>(`[data-field="${name}"] input, [data-field="${name}"] select, [data-field="${name}"] button`)?.focus();
  };

  const reset = () => {
    setDateText(displayDate(localDate()));
    setForm(freshForm(localDate()));
    setProblem(null);
    focusField('date');
  };

  const id = debtor?.id ?? null;
  useEffect(() => {
    if (!id) return;
    let live = true;
    setBills(null);
    setLedgerError(null);
    setProblem(null);
    setWorking(false);
    setDateText(displayDate(localDate()));
    setForm(freshForm(localDate()));
    readAccount(id).then(
      (rows) => live && setBills(rows),
      (e: unknown) => {
        console.error('Credit payments: reading the account failed:', e);
        if (live) setLedgerError(errorText(e));
      },
    );
    return () => {
      live = false;
    };
  }, [id]);

  // The collection reaches all of the customer's unpaid bills, so their whole balance is what it checks against.
  const outstanding = bills ? owedOn(bills) : (debtor?.totalOutstanding ?? 0);

  const record = async () => {
    if (!debtor || working || !mayCollect) return;
    const wrong = amountProblem(form.amount, outstanding);
    if (wrong) {
      setProblem(wrong);
      return;
    }
    const day = dateText.trim() === '' ? '' : parseDayText(dateText);
    if (day === null) {
      setProblem('The date is not a date.');
      return;
    }
    setProblem(null);
    setWorking(true);
    try {
      const answer = await invoke<CollectAnswer>('secure_collect_credit', collectArgs(sessionStore.get().token ?? '', debtor.id, { ...form, date: day }));
      notify.success(T.collected(formatMoney(answer?.total ?? 0), debtor.name));
      setWorking(false);
      onCollected();
      onClose();
    } catch (e) {
      setWorking(false);
      setProblem(T.failed(errorText(e)));
    }
  };

  const latest = useRef(record);
  latest.current = record;
  useEffect(() => {
    if (!debtor || !mayCollect) return;
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== 'F3') return;
      e.preventDefault();
      void latest.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [debtor, mayCollect]);

  // Enter walks the fields in order, and from the last one to the record button.
  const onFormKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Enter') return;
    const target = e.target as HTMLElement;
    if (target.tagName !== 'INPUT' && target.tagName !== 'SELECT') return;
    const field = target.closest<HTMLElement>('[data-field]')?.dataset.field as FieldName | undefined;
    if (!field || !FIELD_ORDER.includes(field) || field === 'record') return;
    e.preventDefault();
    focusField(nextField(field));
  };

  const set = (patch: Partial<CollectionForm>) => {
    setForm((f) => ({ ...f, ...patch }));
    setProblem(null);
  };

  return (
    <Dialog open={debtor !== null} title={T.dialogTitle} onClose={onClose} width="max-w-6xl" initialFocus={mayCollect ? dateBox : undefined}>
      {debtor && (
        <div ref={panel} className="flex flex-col gap-4">
          <header className="flex flex-wrap items-center gap-4 rounded-xl border border-gold-200 bg-gold-50/50 px-4 py-3">
            <span aria-hidden className="flex h-11 w-11 shrink-0 items-center justify-center rounded-full bg-gold-100 text-sm font-semibold text-gold-800 ring-1 ring-gold-200">
              {nameBadge(debtor.name)}
            </span>
            <div className="min-w-0 flex-1">
              <p className="truncate text-base font-semibold text-ink">{debtor.name}</p>
              <p className="truncate text-xs text-slate-500">
                {debtor.phone || T.noPhone}
                {debtor.address && ` • ${debtor.address}`}
              </p>
            </div>
            <dl className="flex gap-6 text-xs">
              <div>
                <dt className="text-slate-500">{T.totalOutstanding}</dt>
                <dd className="text-base font-semibold text-red-600 tabular-nums" data-testid="dialog-outstanding">
                  {formatMoney(outstanding)}
                </dd>
              </div>
              <div>
                <dt className="text-slate-500">{T.lastPayment}</dt>
                <dd className="text-base font-semibold text-slate-800 tabular-nums">{dayOrDash(debtor.lastPaymentDate)}</dd>
              </div>
              <div>
                <dt className="text-slate-500">{T.tier}</dt>
                <dd className="text-base font-semibold text-gold-700">{T.retail}</dd>
              </div>
            </dl>
          </header>
          <div className={`grid gap-4 ${mayCollect ? 'grid-cols-[330px_minmax(0,1fr)]' : 'grid-cols-1'}`}>
            {mayCollect && (
              <section aria-label={T.recordPayment} className="flex flex-col gap-2.5" onKeyDown={onFormKey}>
                <h3 className="text-sm font-semibold text-ink">{T.recordPayment}</h3>
                <div className="grid grid-cols-2 gap-2.5">
                  <div ref={dateBox} tabIndex={-1} data-field="date" className="outline-none" onFocus={(e) => e.target === e.currentTarget && focusField('date')}>
                    <DayField label={T.date} value={dateText} onChange={(t) => (setDateText(t), setProblem(null))} className="w-full" />
                  </div>
                  <Field name="type" label={T.paymentType}>
                    <input value={T.jama} readOnly aria-label={T.paymentType} tabIndex={-1} className={`${control} bg-slate-50`} />
                  </Field>
                </div>
                <Field name="mode" label={T.paymentMode}>
                  <select aria-label={T.paymentMode} value={form.mode} onChange={(e) => set({ mode: e.target.value as CollectionMode })} className={control}>
                    {MODES.map((m) => (
                      <option key={m} value={m}>
                        {m}
                      </option>
                    ))}
                  </select>
                </Field>
                <Field name="amount" label={T.amount}>
                  <input
                    aria-label={T.amount}
                    value={form.amount}
                    placeholder={T.amountPlaceholder}
                    inputMode="decimal"
                    autoComplete="off"
                    onKeyDown={(e) => refusedAmountKey(e.key) && e.preventDefault()}
                    onChange={(e) => set({ amount: cleanAmount(e.target.value) })}
                    className={`${control} text-base font-semibold tabular-nums`}
                  />
                </Field>
                <Field name="note" label={T.note}>
                  <input aria-label={T.note} value={form.note} placeholder={T.notePlaceholder} onChange={(e) => set({ note: e.target.value })} className={control} />
                </Field>
                <Field name="accNote" label={T.accNote}>
                  <input aria-label={T.accNote} value={form.accNote} placeholder={T.accNotePlaceholder} onChange={(e) => set({ accNote: e.target.value })} className={control} />
                </Field>
                <div className="rounded-lg bg-slate-50 px-3 py-2 text-xs text-slate-500">
                  {T.afterThis}
                  <p className="flex items-baseline justify-between text-sm">
                    <span className="text-slate-600">{T.willBe}</span>
                    <span className="font-semibold text-ink tabular-nums" data-testid="outstanding-after">
                      {formatMoney(outstandingAfter(outstanding, form.amount))}
                    </span>
                  </p>
                </div>
                {problem && (
                  <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-xs text-red-700">
                    {problem}
                  </p>
                )}
                <div className="flex gap-2">
                  <Button onClick={reset} disabled={working} className="!px-3">
                    {T.reset}
                  </Button>
                  <span data-field="record" className="flex flex-1">
                    <Button variant="primary" className="flex-1" onClick={() => void record()} disabled={working}>
                      {working ? T.processing : T.record}
                    </Button>
                  </span>
                </div>
              </section>
            )}
            <Ledger bills={bills} name={debtor.name} error={ledgerError} />
          </div>
        </div>
      )}
    </Dialog>
  );
}
