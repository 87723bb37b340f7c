import { useId, type InputHTMLAttributes, type ReactNode, type Ref } from 'react';
import { keepDecimal, keepDigits } from '../lib/format';

export interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** "digits": 0-9 only; "decimal": digits and one decimal point. Anything else typed is dropped. */
  accept?: 'any' | 'digits' | 'decimal';
  hint?: ReactNode;
  error?: string | null;
  /** Shown after the label in lighter text, e.g. "(optional)". */
  note?: ReactNode;
  ref?: Ref<HTMLInputElement>;
}

export function TextField({ label, value, onChange, accept = 'any', hint, error, note, ref, className = '', maxLength, ...props }: TextFieldProps) {
  const id = useId();
  const clean = (text: string) =>
    accept === 'digits' ? keepDigits(text, maxLength) : accept === 'decimal' ? keepDecimal(text) : text;
  return (
    <div className={`flex flex-col gap-1.5 ${className}`}>
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {label}
        {note && <span className="ml-1.5 text-xs font-normal text-slate-400">{note}</span>}
      </label>
      <input
        id={id}
        ref={ref}
        value={value}
        maxLength={maxLength}
        inputMode={accept === 'digits' ? 'numeric' : accept === 'decimal' ? 'decimal' : undefined}
        aria-invalid={error ? true : undefined}
        aria-describedby={hint || error ? `${id}-note` : undefined}
        onChange={(e) => onChange(clean(e.target.value))}
        className="rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none disabled:bg-slate-100"
        {...props}
      />
      {(hint || error) && (
        <p id={`${id}-note`} className={`text-xs ${error ? 'text-red-600' : 'text-slate-500'}`}>
          {error || hint}
        </p>
      )}
    </div>
  );
}

export interface SelectFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  options: readonly { value: string; label: string }[];
  disabled?: boolean;
  className?: string;
}

export function SelectField({ label, value, onChange, options, disabled, className = '' }: SelectFieldProps) {
  const id = useId();
  return (
    <div className={`flex flex-col gap-1.5 ${className}`}>
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {label}
      </label>
      <select
        id={id}
        value={value}
        disabled={disabled}
        onChange={(e) => onChange(e.target.value)}
        className="rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
      >
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </div>
  );
}
