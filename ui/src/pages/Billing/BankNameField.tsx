import { Check } from 'lucide-react';
import { useId, useMemo, useState, type KeyboardEvent } from 'react';
import { moveHighlight, pickedBank, searchBanks } from '../../lib/banks';
import { fieldBox, fieldLabel } from './paymentStyles';

export interface BankNameFieldProps {
  id: string;
  value: string;
  onChange: (bankName: string) => void;
  /** Enter was pressed: the name is taken, move on. */
  onEnter: () => void;
}

/**
 * A bank name: typed freely, with the Indian banks offered below it. Up and Down move through the
 * offer (wrapping), Enter takes the highlighted bank (the first when none is) and moves on, Esc
 * closes the offer. A name that is not in the list is kept as typed.
 */
export function BankNameField({ id, value, onChange, onEnter }: BankNameFieldProps) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const listId = useId();
  const matches = useMemo(() => searchBanks(value), [value]);
  const showing = open && matches.length > 0;

  const take = (bank: string) => {
    onChange(bank);
    setOpen(false);
    setHighlight(-1);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setOpen(true);
      setHighlight((h) => moveHighlight(open ? h : -1, matches.length, e.key as 'ArrowUp' | 'ArrowDown'));
    } else if (e.key === 'Escape' && showing) {
      // Only the list closes, not the dialog around it.
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
      setHighlight(-1);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      // An empty field with nothing highlighted stays empty: the bank is optional.
      const bank = showing && (highlight >= 0 || value.trim() !== '') ? pickedBank(matches, highlight) : undefined;
      if (bank) take(bank);
      else setOpen(false);
      onEnter();
    }
  };

  return (
    <div className="relative">
      <label htmlFor={id} className={fieldLabel}>
        Bank Name
      </label>
      <input
        id={id}
        value={value}
        role="combobox"
        aria-expanded={showing}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={showing && highlight >= 0 ? `${listId}-${highlight}` : undefined}
        autoComplete="off"
        placeholder="Search Indian bank (e.g. HDFC, SBI)..."
        className={fieldBox}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onChange={(e) => {
          onChange(e.target.value);
          setOpen(true);
          setHighlight(-1);
        }}
        onKeyDown={onKeyDown}
      />
      {showing && (
        <ul
          id={listId}
          role="listbox"
          aria-label="Banks"
          className="absolute z-10 mt-1 max-h-52 w-full overflow-y-auto rounded-lg border border-slate-200 bg-white py-1 text-sm shadow-lg"
        >
          {matches.map((bank, i) => (
            <li
              key={bank}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === highlight}
              // Keep the focus in the field while a bank is clicked.
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => take(bank)}
              ref={i === highlight ? (el) => el?.scrollIntoView({ block: 'nearest' }) : undefined}
              className={`flex cursor-pointer items-center justify-between gap-2 px-3 py-1.5 ${
                i === highlight ? 'bg-gold-100 text-ink' : 'text-slate-700 hover:bg-gold-50'
              }`}
            >
              <span className="truncate">{bank}</span>
              {bank === value && <Check size={14} className="shrink-0 text-gold-600" aria-label="chosen" />}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
