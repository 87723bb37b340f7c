import { Plus, Search, X } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, type Ref } from 'react';
import { leaveOutcome, pickerKey } from '../../lib/customerPicker';
import type { Customer } from '../../lib/customers';
import { findByExactName, searchCustomers } from '../../lib/customerSearch';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { customerStore } from '../../stores/customerStore';
import { AddCustomerModal } from './AddCustomerModal';
import { T } from './texts';

/** Enough to find anyone by a few more letters, few enough to draw at once. */
const MAX_SHOWN = 50;

export interface CustomerComboboxProps {
  value: Customer | null;
  onChange: (customer: Customer | null) => void;
  /** Called after Enter took a customer: the desk moves the focus to the bill type. */
  onPicked?: () => void;
  inputRef?: Ref<HTMLInputElement>;
  id?: string;
  className?: string;
}

type Option = { kind: 'customer'; customer: Customer } | { kind: 'create' };

/**
 * The customer field of the billing desk: type a name or phone, pick from the list, or create a
 * customer from what was typed.
 */
export function CustomerCombobox({ value, onChange, onPicked, inputRef, id = 'customer-search-input', className = '' }: CustomerComboboxProps) {
  const { customers, complete } = useStore(customerStore);
  const mayCreate = sessionStore.hasPermission('customers', 'create');
  const [text, setTextState] = useState(value?.name ?? '');
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const [creating, setCreating] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement | null>(null);
  const listId = useId();
  // The customer last handed out and the text and dialog as they are now, ahead of the next
  // render: leaving the field can happen inside the same event that changed them (Enter takes a
  // customer and moves the focus on, which blurs this field at once).
  const chosen = useRef<Customer | null>(value);
  const textNow = useRef(text);
  const creatingNow = useRef(false);
  const setText = (next: string) => {
    textNow.current = next;
    setTextState(next);
  };

  // A customer chosen from outside (a loaded bill, a new bill) shows its name. Changes this field
  // made itself are already shown: un-choosing while typing must not wipe the text.
  useEffect(() => {
    if (value === chosen.current) return;
    chosen.current = value;
    setText(value?.name ?? '');
  }, [value]);

  useEffect(() => {
    customerStore.ensureLoaded();
  }, []);

  // Until the whole list is in, typed text is looked up by the back end; the answer for older
  // text stays on screen until the newer one arrives.
  const askBackEnd = !complete && text.trim() !== '';
  const [answered, setAnswered] = useState<{ text: string; found: Customer[] } | null>(null);
  useEffect(() => {
    if (!askBackEnd) return;
    let current = true;
    customerStore.search(text, MAX_SHOWN).then(
      (found) => current && setAnswered({ text, found }),
      () => current && setAnswered({ text, found: [] }),
    );
    return () => {
      current = false;
    };
  }, [askBackEnd, text]);
  const searching = askBackEnd && answered?.text !== text;

  const matches = useMemo(
    () => (askBackEnd ? (answered?.found ?? []) : searchCustomers(customers, text, MAX_SHOWN)),
    [askBackEnd, answered, customers, text],
  );
  // Names as the exact-match rule compares them, worked out once per load; only a whole list can
  // say nobody has a name.
  const names = useMemo(
    () => (complete ? new Set(customers.map((c) => c.name.trim().toLowerCase())) : new Set<string>()),
    [customers, complete],
  );
  const namesNow = useRef(names);
  namesNow.current = names;
  const exact = text.trim() !== '' && names.has(text.trim().toLowerCase());
  const options: Option[] = useMemo(() => {
    const list: Option[] = matches.map((customer) => ({ kind: 'customer', customer }));
    if (mayCreate && complete && text.trim() !== '' && !exact) list.push({ kind: 'create' });
    return list;
  }, [matches, exact, text, mayCreate, complete]);

  const choose = (customer: Customer | null) => {
    chosen.current = customer;
    onChange(customer);
    setText(customer?.name ?? '');
    setOpen(false);
  };

  const startCreating = (name: string) => {
    setOpen(false);
    creatingNow.current = true;
    setCreating(name.trim());
  };

  const leave = () => {
    setOpen(false);
    if (creatingNow.current) return;
    const typed = textNow.current;
    const decide = (exactNow: boolean) => {
      if (mayCreate && leaveOutcome(typed, chosen.current !== null, exactNow) === 'create') startCreating(typed);
      else setText(chosen.current?.name ?? '');
    };
    if (customerStore.get().complete) {
      decide(typed.trim() !== '' && namesNow.current.has(typed.trim().toLowerCase()));
      return;
    }
    // Whether the text names somebody needs the whole list: decide once it is in, unless the
    // cashier came back to the field or changed the text meanwhile.
    void customerStore.whenLoaded().then(() => {
      if (textNow.current !== typed || document.activeElement === input.current) return;
      decide(findByExactName(customerStore.get().customers, typed) !== undefined);
    });
  };

  const take = (option: Option | undefined) => {
    if (!option) return;
    if (option.kind === 'create') {
      startCreating(text);
      return;
    }
    choose(option.customer);
    onPicked?.();
  };

  const onKeyDown = (e: React.KeyboardEvent<HTMLInputElement>) => {
    const action = pickerKey(e.key, { open, count: options.length, highlight });
    if (!action) return;
    e.preventDefault();
    e.stopPropagation();
    switch (action.kind) {
      case 'open':
        setOpen(true);
        setHighlight(0);
        break;
      case 'highlight':
        setHighlight(action.index);
        document.getElementById(`${listId}-${action.index}`)?.scrollIntoView({ block: 'nearest' });
        break;
      case 'take':
        take(options[action.index]);
        break;
      case 'close':
        setOpen(false);
        break;
      case 'leave':
        leave();
        break;
    }
  };

  const setRefs = (el: HTMLInputElement | null) => {
    input.current = el;
    if (typeof inputRef === 'function') inputRef(el);
    else if (inputRef) inputRef.current = el;
  };

  const active = open && options.length > 0 ? Math.min(highlight, options.length - 1) : -1;

  return (
    <div ref={box} className={`relative ${className}`}>
      <div className="relative">
        <Search size={16} aria-hidden className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400" />
        <input
          id={id}
          ref={setRefs}
          role="combobox"
          aria-expanded={open}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
          autoComplete="off"
          placeholder={T.pickerPlaceholder}
          value={text}
          onChange={(e) => {
            const next = e.target.value;
            setText(next);
            setOpen(true);
            setHighlight(0);
            if (value && next !== value.name) {
              chosen.current = null;
              onChange(null);
            }
          }}
          onKeyDown={onKeyDown}
          onBlur={(e) => {
            // Clicks inside the list keep the focus here (mouse down is cancelled there).
            if (!box.current?.contains(e.relatedTarget as Node | null)) leave();
          }}
          className="w-full rounded-lg border border-slate-300 bg-white py-2 pr-9 pl-9 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
        />
        {value && (
          <button
            type="button"
            aria-label={T.clearCustomer}
            onClick={() => {
              choose(null);
              setOpen(true);
              setHighlight(0);
              input.current?.focus();
            }}
            className="absolute top-1/2 right-2 -translate-y-1/2 rounded-md p-1 text-slate-400 hover:bg-slate-100 hover:text-slate-600"
          >
            <X size={16} />
          </button>
        )}
      </div>
      {open && (
        <ul
          id={listId}
          role="listbox"
          aria-label={T.pickerPlaceholder}
          onMouseDown={(e) => e.preventDefault()}
          className="absolute z-40 mt-1 max-h-72 w-full overflow-y-auto rounded-lg border border-slate-200 bg-white py-1 text-sm shadow-lg"
        >
          {matches.length === 0 && <li className="px-3 py-2 text-slate-400">{searching ? T.searching : T.noCustomers}</li>}
          {options.map((option, i) => (
            <li
              key={option.kind === 'create' ? 'create' : option.customer.id}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === active}
              onMouseEnter={() => setHighlight(i)}
              onClick={() => take(option)}
              className={`flex cursor-pointer items-center justify-between gap-3 px-3 py-2 ${i === active ? 'bg-gold-50 text-ink' : 'text-slate-700'}`}
            >
              {option.kind === 'customer' ? (
                <>
                  <span className="truncate font-medium">{option.customer.name}</span>
                  <span className="shrink-0 text-xs text-slate-500 tabular-nums">{option.customer.phone}</span>
                </>
              ) : (
                <span className="flex items-center gap-2 font-medium text-gold-700">
                  <Plus size={15} aria-hidden />
                  {T.create(text)}
                </span>
              )}
            </li>
          ))}
        </ul>
      )}
      <AddCustomerModal
        open={creating !== null}
        initialName={creating ?? ''}
        onClose={() => {
          creatingNow.current = false;
          setCreating(null);
          setText(chosen.current?.name ?? '');
        }}
        onSuccess={(created) => {
          creatingNow.current = false;
          setCreating(null);
          choose(created);
        }}
      />
    </div>
  );
}
