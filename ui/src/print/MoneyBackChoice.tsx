import { Banknote, PiggyBank } from 'lucide-react';
import {
  advanceBackLine,
  keepLabel,
  NO_CUSTOMER_REFUND,
  REFUND_MODES,
  refundLabel,
  type MoneyChoice,
} from '../lib/billActions';

export interface MoneyBackChoiceProps {
  /** Rupees the bill took from the customer's advance: always given back to it. */
  advance: number;
  /** Rupees the customer paid otherwise: refunded or kept as advance, as chosen here. */
  money: number;
  hasCustomer: boolean;
  value: MoneyChoice;
  onChange: (choice: MoneyChoice) => void;
}

const optionClass = (on: boolean, disabled: boolean) =>
  `flex flex-1 cursor-pointer items-center gap-2 rounded-lg border px-3 py-2 text-sm ${
    disabled ? 'cursor-not-allowed border-slate-200 text-slate-400' : on ? 'border-gold-500 bg-gold-50 text-ink ring-2 ring-gold-200' : 'border-slate-300 text-ink hover:bg-slate-50'
  }`;

/** "Money back": the advance given back, and the choice between a refund and keeping it as advance. */
export function MoneyBackChoice({ advance, money, hasCustomer, value, onChange }: MoneyBackChoiceProps) {
  if (!(advance > 0) && !(money > 0)) return null;
  const set = (partial: Partial<MoneyChoice>) => onChange({ ...value, ...partial });
  const refund = value.settlement === 'refund' || !hasCustomer;
  return (
    <section aria-label="Money back" className="rounded-lg border border-slate-200 px-3 py-2">
      <h3 className="text-xs font-semibold tracking-wide text-slate-500 uppercase">Money back</h3>
      {advance > 0 && <p className="mt-1 text-ink">{advanceBackLine(advance)}</p>}
      {money > 0 && (
        <div className="mt-2 flex flex-col gap-2">
          <div role="radiogroup" aria-label="Money paid for this bill" className="flex gap-2">
            <label className={optionClass(refund, false)}>
              <input type="radio" name="money-back" className="accent-gold-600" checked={refund} onChange={() => set({ settlement: 'refund' })} />
              <Banknote size={16} aria-hidden className="text-gold-700" />
              {refundLabel(money)}
            </label>
            <label className={optionClass(!refund, !hasCustomer)} title={hasCustomer ? undefined : NO_CUSTOMER_REFUND}>
              <input
                type="radio"
                name="money-back"
                className="accent-gold-600"
                checked={!refund}
                disabled={!hasCustomer}
                onChange={() => set({ settlement: 'advance' })}
              />
              <PiggyBank size={16} aria-hidden className="text-gold-700" />
              {keepLabel(money)}
            </label>
          </div>
          {refund && (
            <label className="flex items-center gap-2 text-sm text-slate-600">
              Refund by
              <select
                value={value.refundMode}
                onChange={(e) => set({ refundMode: e.target.value })}
                className="rounded-lg border border-slate-300 bg-white px-2 py-1 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
              >
                {REFUND_MODES.map((m) => (
                  <option key={m} value={m}>
                    {m}
                  </option>
                ))}
              </select>
            </label>
          )}
        </div>
      )}
    </section>
  );
}
