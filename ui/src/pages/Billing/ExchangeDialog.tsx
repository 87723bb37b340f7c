import { Pencil, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { showMessage } from '../../components/MessageBox';
import { exchangeLabel } from '../../lib/billTypes';
import { exchangeValue, type ExchangeEntry, type Metal } from '../../lib/computeLine';
import { formatIndian, formatMoney, formatWeight } from '../../lib/format';
import { cleanDecimalTyping } from '../../lib/lineEntry';
import type { TodayRates } from '../../lib/rates';
import { billStore } from '../../stores/billStore';
import {
  clearedForm,
  entryDetails,
  EXCHANGE_PURITIES,
  exchangeEnter,
  formComplete,
  formEntry,
  formOf,
  formValues,
  proposedRate,
  startingForm,
  withMetal,
  withPurity,
  type ExchangeForm,
} from './exchangeForm';
import { refuseAmountKeys, refuseNumberKeys } from './NumberInput';

const input =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
const label = 'mb-1 block text-xs font-medium text-slate-600';

export interface ExchangeDialogProps {
  open: boolean;
  entries: readonly ExchangeEntry[];
  today: TodayRates;
  onClose: () => void;
  /** "Done": the dialog closed with its work finished. */
  onDone: () => void;
}

/** Old gold or silver taken in against the bill. */
export function ExchangeDialog({ open, entries, today, onClose, onDone }: ExchangeDialogProps) {
  // Metal, purity and melting loss stay from one opening to the next while the desk is open.
  const [form, setForm] = useState<ExchangeForm>(startingForm);
  const [editing, setEditing] = useState<number | null>(null);
  const description = useRef<HTMLInputElement>(null);
  const weight = useRef<HTMLInputElement>(null);
  const rate = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!open) return;
    setEditing(null);
    setForm((f) => ({ ...f, description: '', weight: '', rate: proposedRate(f, today, true) }));
    // Only on opening: today's rates do not change while the dialog is open.
  }, [open]);

  const change = (partial: Partial<ExchangeForm>) => setForm((f) => ({ ...f, ...partial }));
  const decimal = (key: 'weight' | 'rate' | 'meltingLoss', decimals: number) => (text: string) =>
    change({ [key]: cleanDecimalTyping(text, decimals) });

  /** Adds (or replaces the edited entry); false with the message shown when the form is not complete. */
  const add = async (): Promise<boolean> => {
    const entry = formEntry(form);
    if (typeof entry === 'string') {
      await showMessage(entry);
      return false;
    }
    if (editing !== null) billStore.updateOldGold(editing, entry);
    else billStore.addOldGold(entry);
    setEditing(null);
    setForm(clearedForm(form));
    description.current?.focus();
    return true;
  };

  const done = () => {
    const entry = formComplete(form) ? formEntry(form) : null;
    if (entry && typeof entry !== 'string') {
      if (editing !== null) billStore.updateOldGold(editing, entry);
      else billStore.addOldGold(entry);
    }
    setEditing(null);
    setForm(clearedForm(form));
    onDone();
  };

  const onEnter = (field: 'description' | 'weight' | 'rate') => (e: KeyboardEvent<HTMLInputElement>) => {
    if (field === 'rate') refuseAmountKeys(e);
    else if (field === 'weight') refuseNumberKeys(e);
    if (e.key !== 'Enter') return;
    e.preventDefault();
    switch (exchangeEnter(field, form)) {
      case 'focusWeight':
        weight.current?.focus();
        break;
      case 'focusRate':
        rate.current?.focus();
        rate.current?.select();
        break;
      case 'add':
        void add();
        break;
      case 'weightMessage':
        void showMessage(formEntry(form) as string);
        break;
      case 'done':
        done();
        break;
    }
  };

  const live = formValues(form);
  const total = entries.reduce((sum, e) => sum + exchangeValue(e), 0);

  return (
    <Dialog
      open={open}
      title={exchangeLabel(entries)}
      onClose={onClose}
      initialFocus={description}
      width="max-w-2xl"
      footer={
        <Button variant="primary" onClick={done}>
          Done
        </Button>
      }
    >
      <div className="grid grid-cols-[1.35fr_1fr] gap-5">
        <div className="flex flex-col gap-2.5">
          <div>
            <label className={label} htmlFor="exchange-description">
              Description
            </label>
            <input
              id="exchange-description"
              ref={description}
              className={input}
              value={form.description}
              placeholder="e.g. 2 Bangles, 1 Chain"
              autoComplete="off"
              onChange={(e) => change({ description: e.target.value })}
              onKeyDown={onEnter('description')}
            />
          </div>
          <div className="grid grid-cols-2 gap-2.5">
            <div>
              <label className={label} htmlFor="exchange-metal">
                Metal
              </label>
              <select id="exchange-metal" className={input} value={form.metal} onChange={(e) => setForm(withMetal(form, e.target.value as Metal, today))}>
                <option value="Gold">Gold</option>
                <option value="Silver">Silver</option>
              </select>
            </div>
            <div>
              <label className={label} htmlFor="exchange-purity">
                Purity
              </label>
              <select id="exchange-purity" className={input} value={form.purity} onChange={(e) => setForm(withPurity(form, e.target.value, today))}>
                {EXCHANGE_PURITIES[form.metal].map((p) => (
                  <option key={p.value} value={p.value}>
                    {p.label}
                  </option>
                ))}
              </select>
            </div>
            <div>
              <label className={label} htmlFor="exchange-weight">
                Weight (g)
              </label>
              <input id="exchange-weight" ref={weight} className={`${input} text-right tabular-nums`} inputMode="decimal" autoComplete="off" value={form.weight} onChange={(e) => decimal('weight', 3)(e.target.value)} onKeyDown={onEnter('weight')} />
            </div>
            <div>
              <label className={label} htmlFor="exchange-rate">
                Rate (₹/g)
              </label>
              <input id="exchange-rate" ref={rate} className={`${input} text-right tabular-nums`} inputMode="decimal" autoComplete="off" value={form.rate} onChange={(e) => decimal('rate', 2)(e.target.value)} onKeyDown={onEnter('rate')} />
            </div>
            <div>
              <label className={label} htmlFor="exchange-loss">
                Melting Loss (%)
              </label>
              <input
                id="exchange-loss"
                className={`${input} text-right tabular-nums`}
                inputMode="decimal"
                autoComplete="off"
                value={form.meltingLoss}
                onKeyDown={refuseNumberKeys}
                onChange={(e) => {
                  const text = cleanDecimalTyping(e.target.value, 2);
                  change({ meltingLoss: Number(text) > 100 ? '100' : text });
                }}
              />
            </div>
          </div>
          <dl className="grid grid-cols-3 gap-2 rounded-lg bg-slate-50 px-3 py-2 text-xs">
            {(
              [
                ['Gross Value', live.gross],
                ['Deduction', live.deduction],
                ['This Entry', live.value],
              ] as const
            ).map(([name, value]) => (
              <div key={name}>
                <dt className="text-slate-500">{name}</dt>
                <dd className="font-semibold text-ink tabular-nums">₹{formatIndian(value)}</dd>
              </div>
            ))}
          </dl>
          <div className="flex gap-2">
            <Button variant="primary" className="flex-1" onClick={() => void add()}>
              {editing !== null ? 'Update This Exchange' : '+ Add This Exchange'}
            </Button>
            {editing !== null && (
              <Button
                onClick={() => {
                  setEditing(null);
                  setForm(clearedForm(form));
                }}
              >
                Cancel Edit
              </Button>
            )}
          </div>
        </div>

        <div className="flex min-h-0 flex-col">
          <p className="mb-1.5 text-xs font-semibold tracking-wide text-slate-500 uppercase">Exchanges on this bill</p>
          <ul className="max-h-60 flex-1 divide-y divide-slate-100 overflow-y-auto rounded-lg border border-slate-200">
            {entries.length === 0 && <li className="px-3 py-4 text-center text-xs text-slate-400">None yet</li>}
            {entries.map((entry, i) => (
              <li key={i} className={`flex items-start gap-2 px-3 py-2 ${editing === i ? 'bg-gold-50' : ''}`}>
                <div className="min-w-0 flex-1">
                  <p className="truncate font-medium text-ink">{entry.description}</p>
                  <p className="text-xs text-slate-500">{entryDetails(entry, formatMoney, formatWeight)}</p>
                  <p className="text-xs font-semibold text-ink tabular-nums">{formatMoney(exchangeValue(entry))}</p>
                </div>
                <button
                  type="button"
                  onClick={() => {
                    setEditing(i);
                    setForm(formOf(entry));
                  }}
                  className="inline-flex items-center gap-1 rounded-md px-1.5 py-1 text-xs text-slate-600 hover:bg-slate-100"
                >
                  <Pencil size={12} aria-hidden />
                  Edit
                </button>
                <button
                  type="button"
                  aria-label={`Remove ${entry.description}`}
                  onClick={() => {
                    billStore.removeOldGold(i);
                    // Indexes after it move up: leave editing rather than edit the wrong entry.
                    if (editing !== null) {
                      setEditing(null);
                      setForm(clearedForm(form));
                    }
                  }}
                  className="rounded-md p-1 text-slate-400 hover:bg-red-50 hover:text-red-600"
                >
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
          <div className="mt-2 flex items-center justify-between rounded-lg bg-gold-50 px-3 py-2 font-semibold text-ink" data-testid="exchange-total">
            <span>Total Exchange Value</span>
            <span className="tabular-nums">{formatMoney(total)}</span>
          </div>
        </div>
      </div>
    </Dialog>
  );
}
