import { useEffect, useId, useState } from 'react';
import { inputClass } from '../controls';

/** A number setting: what is typed is taken as soon as it reads as a number in range. */
export function NumberInput({
  label,
  value,
  onChange,
  step = 1,
  min = 0,
  max,
  integer = false,
}: {
  label: string;
  value: number;
  onChange: (n: number) => void;
  step?: number;
  min?: number;
  max?: number;
  integer?: boolean;
}) {
  const id = useId();
  const [draft, setDraft] = useState(String(value));
  useEffect(() => {
    setDraft((d) => (Number(d) === value && d.trim() !== '' ? d : String(value)));
  }, [value]);
  const take = (text: string) => {
    setDraft(text);
    if (text.trim() === '') return;
    let n = Number(text);
    if (!Number.isFinite(n)) return;
    if (integer) n = Math.floor(n);
    if (n < min || (max !== undefined && n > max)) return;
    onChange(n);
  };
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {label}
      </label>
      <input
        id={id}
        type="number"
        inputMode="decimal"
        step={step}
        min={min}
        max={max}
        value={draft}
        onChange={(e) => take(e.target.value)}
        onBlur={() => setDraft(String(value))}
        className={`${inputClass} tabular-nums`}
      />
    </div>
  );
}
