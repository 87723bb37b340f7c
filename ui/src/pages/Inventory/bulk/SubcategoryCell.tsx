import { useId, useState, type KeyboardEvent } from 'react';
import { titleCase } from '../../../lib/text';
import { inventoryStore } from '../../../stores/inventoryStore';
import { matchingSubcategories, newSubcategory } from './bulkRows';
import { BT } from './texts';

export interface SubcategoryCellProps {
  value: string;
  list: readonly string[];
  placeholder?: string;
  disabled?: boolean;
  cell: string;
  className: string;
  onChange: (value: string) => void;
  /** Enter after the choice is made: go on along the row. */
  onEnter: () => void;
}

/**
 * A text field that offers the subcategories containing what is typed, and "+ Add" for a name not
 * in the list. Arrows move through the offer; Enter takes the highlighted entry (or the typed text
 * in title case, added to the list when new).
 */
export function SubcategoryCell({ value, list, placeholder, disabled, cell, className, onChange, onEnter }: SubcategoryCellProps) {
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const listId = useId();
  const matches = matchingSubcategories(list, value).slice(0, 8);
  const adding = newSubcategory(list, value);
  const entries: { label: string; value: string; add: boolean }[] = [
    ...matches.map((m) => ({ label: m, value: m, add: false })),
    ...(adding ? [{ label: BT.addSubcategory(adding), value: adding, add: true }] : []),
  ];

  const choose = (entry: { value: string; add: boolean } | undefined) => {
    const typed = value.trim();
    const name = entry ? entry.value : typed ? titleCase(typed) : '';
    // A new name joins the list for this run; a known one is taken as the list spells it.
    const listed = name ? inventoryStore.addSubcategory(name) : '';
    onChange(listed);
    setOpen(false);
    setActive(-1);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setOpen(true);
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setActive((a) => (entries.length === 0 ? -1 : (a + step + entries.length) % entries.length));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      choose(open && active >= 0 ? entries[active] : undefined);
      onEnter();
    } else if (e.key === 'Escape' && open) {
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
    }
  };

  const showList = open && !disabled && entries.length > 0;
  return (
    <div className="relative">
      <input
        data-cell={cell}
        value={value}
        disabled={disabled}
        placeholder={placeholder}
        aria-label={BT.columns.subcategory}
        role="combobox"
        aria-expanded={showList}
        aria-controls={listId}
        aria-autocomplete="list"
        aria-activedescendant={showList && active >= 0 ? `${listId}-${active}` : undefined}
        autoComplete="off"
        className={className}
        onChange={(e) => {
          onChange(e.target.value);
          setOpen(true);
          setActive(e.target.value.trim() ? 0 : -1);
        }}
        onFocus={() => setOpen(true)}
        onBlur={() => setOpen(false)}
        onKeyDown={onKeyDown}
      />
      {showList && (
        <ul
          id={listId}
          role="listbox"
          className="absolute top-full left-0 z-10 mt-1 max-h-56 w-48 overflow-y-auto rounded-lg border border-slate-200 bg-white py-1 text-xs shadow-lg"
        >
          {entries.map((entry, i) => (
            <li
              key={`${entry.add}-${entry.value}`}
              id={`${listId}-${i}`}
              role="option"
              aria-selected={i === active}
              // Chosen on press, before the field loses the focus.
              onMouseDown={(e) => {
                e.preventDefault();
                choose(entry);
              }}
              className={`cursor-pointer px-3 py-1.5 ${i === active ? 'bg-gold-100 text-gold-900' : 'text-slate-700 hover:bg-slate-50'} ${entry.add ? 'font-medium text-gold-700' : ''}`}
            >
              {entry.label}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
