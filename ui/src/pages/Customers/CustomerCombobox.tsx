import { Plus, Search, X } from 'lucide-react';
import { useEffect, useId, useMemo, useRef, useState, type Ref } from 'react';
import { createLatest, SUPERSEDED } from '../../lib/customerLookup';
import { leaveOutcome, pickerKey } from '../../lib/customerPicker';
import type { Customer } from '../../lib/customers';
import { isExactName, searchText } from '../../lib/customerSearch';
import { sessionStore } from '../../shell/sessionStore';
import { customerStore } from '../../stores/customerStore';
import { AddCustomerModal } from './AddCustomerModal';
import { T } from './texts';

/** A screenful: anyone further down is found by typing a little more. */
export const SHOWN = 30;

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
type Answer = { text: string; found: Customer[] } | { text: string; failed: string };

/**
 * The customer field of the billing desk: type a name or phone, pick from the list, or create a
 * customer from what was typed. Each change of the text asks the back end; the answer to older
 * text stays on screen until the newer one arrives, and a late answer to older text is dropped.
 */
export function CustomerCombobox({ value, onChange, onPicked, inputRef, id = 'customer-search-input', className = '' }: CustomerComboboxProps) {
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

  // The list asks while it is open, once for each change of the words typed.
  const [answer, setAnswer] = useState<Answer | null>(null);
  const latest = useMemo(() => createLatest(), []);
  const words = searchText(text);
  useEffect(() => {
    if (!open) {
      latest.forget();
      return;
    }
    void latest.ask(() => customerStore.search(words, SHOWN)).then(
      (found) => found !== SUPERSEDED && setAnswer({ text: words, found }),
      (e: unknown) => setAnswer({ text: words, failed: e instanceof Error ? e.message : String(e) }),
    );
  }, [open, words, latest]);
  const current = answer !== null && answer.text === words;
  const matches = answer && 'found' in answer ? answer.found : [];
  const failed = current && 'failed' in answer ? answer.failed : null;

  // A customer named exactly the text comes first in the answer, when there is one.
  const exact = current && matches.some((c) => isExactName(c, text));
  const options: Option[] = useMemo(() => {
    const list: Option[] = matches.map((customer) => ({ kind: 'customer', customer }));
    if (mayCreate && current && failed === null && words !== '' && !exact) list.push({ kind: 'create' });
    return list;
  }, [matches, exact, words, mayCreate, current, failed]);

  const choose = (customer: Customer | null) => {
    if (customer) customerStore.remember(customer);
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
    if (chosen.current !== null || typed.trim() === '') {
      decide(false);
      return;
    }
    if (answer && 'found' in answer && answer.text === searchText(typed)) {
      decide(answer.found.some((c) => isExactName(c, typed)));
      return;
    }
    // Whether the text names somebody is the back end's to say (an exact name comes first):
    // decide once it has, unless the cashier came back to the field or changed the text meanwhile.
    void customerStore.search(typed, 1).then(
      (found) => {
        if (textNow.current !== typed || document.activeElement === input.current) return;
        decide(found.some((c) => isExactName(c, typed)));
      },
      () => {
        if (textNow.current === typed && document.activeElement !== input.current) setText(chosen.current?.name ?? '');
      },
    );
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

  // Enter typed ahead of the answer to the text acts on that answer, never on an older one.
  const enterWaiting = useRef(false);
  useEffect(() => {
    if (!enterWaiting.current || !current) return;
    enterWaiting.current = false;
    const action = pickerKey('Enter', { open, count: options.length, highlight });
    if (action?.kind === 'take') take(options[action.index]);
    else if (action?.kind === 'leave') leave();
  });

  const onKeyDown = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter' && open && !current) {
      e.preventDefault();
      e.stopPropagation();
      enterWaiting.current = true;
      return;
    }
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
            enterWaiting.current = false;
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
          aria-busy={!current}
          data-answered={answer?.text}
          onMouseDown={(e) => e.preventDefault()}
          className="absolute z-40 mt-1 max-h-72 w-full overflow-y-auto rounded-lg border border-slate-200 bg-white py-1 text-sm shadow-lg"
        >
          {failed !== null && <li className="px-3 py-2 text-red-700">{T.searchFailed(failed)}</li>}
          {failed === null && matches.length === 0 && (
            <li className="px-3 py-2 text-slate-400">{current ? T.noCustomers : T.searching}</li>
          )}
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
