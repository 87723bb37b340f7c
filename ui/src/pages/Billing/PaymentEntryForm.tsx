import { Plus } from 'lucide-react';
import type { KeyboardEvent, Ref } from 'react';
import { Button } from '../../components/Button';
import {
  CARD_TYPES,
  cleanAmountTyping,
  cleanLast4,
  DETAIL_FIELDS,
  nextDetailField,
  PAYMENT_MODES,
  typedAmount,
  UPI_APPS,
  type DetailField,
  type PaymentForm,
  type PaymentType,
} from '../../lib/payments';
import { BankNameField } from './BankNameField';
import { refuseAmountKeys } from './NumberInput';
import { fieldBox, fieldLabel } from './paymentStyles';

export const modeId = (mode: PaymentType) => `pay-mode-${mode.replace('/', '-').toLowerCase()}`;
export const AMOUNT_ID = 'pay-amount';
export const detailId = (field: DetailField) => `pay-${field}`;

const focus = (id: string) => document.getElementById(id)?.focus();

export interface PaymentEntryFormProps {
  form: PaymentForm;
  onForm: (partial: Partial<PaymentForm>) => void;
  /** Adds the form's entry when its amount is valid. */
  onAdd: () => void;
  /** Enter in the amount field while it holds no valid amount. */
  onNothingToAdd: () => void;
  amountRef?: Ref<HTMLInputElement>;
}

/** "Add Payment Mode": the mode, the amount and the mode's optional details, all from the keyboard. */
export function PaymentEntryForm({ form, onForm, onAdd, onNothingToAdd, amountRef }: PaymentEntryFormProps) {
  const fields = DETAIL_FIELDS[form.mode];

  const onModeKey = (e: KeyboardEvent<HTMLButtonElement>) => {
    const step = e.key === 'ArrowRight' || e.key === 'ArrowDown' ? 1 : e.key === 'ArrowLeft' || e.key === 'ArrowUp' ? -1 : 0;
    if (step !== 0) {
      e.preventDefault();
      const at = PAYMENT_MODES.indexOf(form.mode);
      const mode = PAYMENT_MODES[(at + step + PAYMENT_MODES.length) % PAYMENT_MODES.length]!;
      onForm({ mode });
      focus(modeId(mode));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      focus(AMOUNT_ID);
    }
  };

  const onAmountKey = (e: KeyboardEvent<HTMLInputElement>) => {
    refuseAmountKeys(e);
    if (e.key !== 'Enter') return;
    e.preventDefault();
    if (typedAmount(form.amount) === null) onNothingToAdd();
    else if (fields.length === 0) onAdd();
    else focus(detailId(fields[0]!));
  };

  /** Enter in a detail field: the next one, or add the entry after the last. */
  const onDetailEnter = (field: DetailField) => {
    const next = nextDetailField(form.mode, field);
    if (next) focus(detailId(next));
    else onAdd();
  };
  const enterKey = (field: DetailField) => (e: KeyboardEvent<HTMLElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    onDetailEnter(field);
  };

  const text = (field: DetailField, label: string, placeholder: string, clean: (t: string) => string = (t) => t) => (
    <div key={field}>
      <label htmlFor={detailId(field)} className={fieldLabel}>
        {label}
      </label>
      <input
        id={detailId(field)}
        value={form[field]}
        placeholder={placeholder}
        autoComplete="off"
        className={fieldBox}
        onChange={(e) => onForm({ [field]: clean(e.target.value) })}
        onKeyDown={enterKey(field)}
      />
    </div>
  );
  const choice = (field: 'upiApp' | 'cardType', label: string, options: readonly { value: string; label: string }[]) => (
    <div key={field}>
      <label htmlFor={detailId(field)} className={fieldLabel}>
        {label}
      </label>
      <select id={detailId(field)} value={form[field]} className={fieldBox} onChange={(e) => onForm({ [field]: e.target.value })} onKeyDown={enterKey(field)}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </div>
  );
  const bank = () => (
    <BankNameField key="bankName" id={detailId('bankName')} value={form.bankName} onChange={(bankName) => onForm({ bankName })} onEnter={() => onDetailEnter('bankName')} />
  );

  const detail = (field: DetailField) => {
    switch (field) {
      case 'upiApp':
        return choice('upiApp', 'UPI App', UPI_APPS);
      case 'cardType':
        return choice('cardType', 'Card Type', CARD_TYPES.map((t) => ({ value: t, label: t })));
      case 'bankName':
        return bank();
      case 'refId':
        return form.mode === 'UPI'
          ? text('refId', 'Reference / UTR ID', 'e.g. 1234567890')
          : text('refId', 'UTR / Reference No', 'e.g. UTR123456');
      case 'cardHolderName':
        return text('cardHolderName', 'Cardholder Name', 'Name on card');
      case 'cardLast4':
        return text('cardLast4', 'Last 4 Digits', '4321', cleanLast4);
      case 'chequeNo':
        return text('chequeNo', 'Cheque No', 'e.g. 000123');
      case 'chequeDate':
        return (
          <div key="chequeDate">
            <label htmlFor={detailId('chequeDate')} className={fieldLabel}>
              Cheque Date
            </label>
            <input
              id={detailId('chequeDate')}
              type="date"
              value={form.chequeDate}
              className={fieldBox}
              onChange={(e) => onForm({ chequeDate: e.target.value })}
              onKeyDown={enterKey('chequeDate')}
            />
          </div>
        );
    }
  };

  return (
    <section aria-labelledby="pay-add-title" className="flex flex-col gap-3">
      <h3 id="pay-add-title" className="text-xs font-semibold tracking-wide text-slate-500 uppercase">
        Add Payment Mode
      </h3>
      <div role="radiogroup" aria-label="Payment mode" className="grid grid-cols-5 gap-1 rounded-lg bg-slate-100 p-1">
        {PAYMENT_MODES.map((mode) => {
          const chosen = mode === form.mode;
          return (
            <button
              key={mode}
              id={modeId(mode)}
              type="button"
              role="radio"
              aria-checked={chosen}
              tabIndex={chosen ? 0 : -1}
              onClick={() => onForm({ mode })}
              onKeyDown={onModeKey}
              className={`rounded-md px-2 py-1.5 text-xs font-medium transition-colors focus:ring-2 focus:ring-gold-300 focus:outline-none ${
                chosen ? 'bg-white text-gold-700 shadow-sm' : 'text-slate-600 hover:text-ink'
              }`}
            >
              {mode}
            </button>
          );
        })}
      </div>

      <div className="flex items-end gap-2">
        <div className="flex-1">
          <label htmlFor={AMOUNT_ID} className={fieldLabel}>
            Amount (₹)
          </label>
          <input
            id={AMOUNT_ID}
            ref={amountRef}
            value={form.amount}
            inputMode="decimal"
            autoComplete="off"
            placeholder="Enter amount..."
            className={`${fieldBox} py-2 text-base font-semibold tabular-nums`}
            onChange={(e) => onForm({ amount: cleanAmountTyping(e.target.value) })}
            onKeyDown={onAmountKey}
          />
        </div>
        <Button variant="secondary" className="py-2" onClick={onAdd}>
          <Plus size={16} aria-hidden />
          Add
        </Button>
      </div>

      <fieldset className="rounded-lg border border-slate-200 px-3 pt-1 pb-3">
        <legend className="px-1 text-xs font-medium text-slate-500">{form.mode} Details (Optional)</legend>
        {fields.length === 0 ? (
          <p className="py-2 text-xs text-slate-400">No extra details required for Cash payments</p>
        ) : (
          <div className="grid grid-cols-2 gap-2.5">{fields.map(detail)}</div>
        )}
      </fieldset>
    </section>
  );
}
