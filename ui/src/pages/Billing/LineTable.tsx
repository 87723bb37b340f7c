import { useCallback, useRef, useState, type KeyboardEvent } from 'react';
import { computeLine, metalOf, type BillLine } from '../../lib/computeLine';
import { formatIndian } from '../../lib/format';
import { isUntouchedLine, weightsByMetal, type MetalWeights } from '../../lib/lineEntry';
import type { DeskRates, LRates } from '../../lib/rates';
import { billStore } from '../../stores/billStore';
import { fieldId, lineKeyAction, type LineField } from './lineKeys';
import { LineRow } from './LineRow';
import { addPieceByTag } from './stockScan';

// Widths for the narrowest counter screen (1280 px wide, beside the menu); a wider window
// shares the rest out among them.
const HEADERS: readonly [string, string][] = [
  ['#', 'w-[20px] text-center !px-0'],
  ['Item Name', 'w-[150px] text-left'],
  ['Pcs', 'w-[30px] text-right'],
  ['Gross Wt. (g)', 'w-[84px] text-right'],
  ['Less Wt. (g)', 'w-[74px] text-right'],
  ['Net Wt. (g)', 'w-[70px] text-right'],
  ['Rate (₹/g)', 'w-[78px] text-right'],
  ['L. Rate (₹/g)', 'w-[118px] text-right'],
  ['Labour (₹)', 'w-[72px] text-right'],
  ['Gold Amt (₹)', 'w-[92px] text-right'],
  ['Extra (₹)', 'w-[64px] text-right'],
  ['Amount (₹)', 'w-[96px] text-right'],
  ['Action', 'w-[44px] text-center !px-0 tracking-normal'],
];

export const DISCOUNT_FIELD_ID = 'bill-discount';

/** Puts the focus in a field by id, its text selected so typing replaces it. */
export function focusById(id: string) {
  const el = document.getElementById(id);
  if (!el) return;
  el.focus();
  if (el instanceof HTMLInputElement) el.select();
}

/** A line whose name may be a tag: text typed, nothing weighed, no piece yet. */
const holdsTag = (line: BillLine) => line.name.trim() !== '' && line.grossWeight === 0 && !line.itemId;

/** The caret sits at the start / end of the element's text; elements without text: both. */
function caretEnds(el: EventTarget): { atStart: boolean; atEnd: boolean } {
  if (el instanceof HTMLInputElement && el.type === 'text') {
    return { atStart: el.selectionStart === 0, atEnd: el.selectionEnd === el.value.length };
  }
  return { atStart: true, atEnd: true };
}

export interface LineTableProps {
  items: readonly BillLine[];
  rates: DeskRates;
  lRates: LRates;
  /** Adds a line as Enter in the Extra field does (the last line's making charge copied). */
  onAddLine: (source: 'add-button' | 'extra-enter') => void;
}

/** The bill's lines, typed from the keyboard, with their sums beneath. */
export function LineTable({ items, rates, lRates, onAddLine }: LineTableProps) {
  const [openHuid, setOpenHuid] = useState<string | null>(null);
  // Handlers read the newest lines without changing identity, so rows re-render only when their line does.
  const latest = useRef({ items, openHuid, onAddLine, rates });
  latest.current = { items, openHuid, onAddLine, rates };

  const openHuidOf = useCallback((lineId: string) => {
    setOpenHuid(lineId);
    setTimeout(() => focusById(fieldId(lineId, 'huid')), 0);
  }, []);
  const closeHuid = useCallback(() => setOpenHuid(null), []);

  const act = useCallback(
    (action: NonNullable<ReturnType<typeof lineKeyAction>>) => {
      const { items: lines } = latest.current;
      switch (action.kind) {
        case 'focus': {
          const target = lines[action.row];
          if (target) focusById(fieldId(target.id, action.field));
          break;
        }
        case 'openHuid': {
          const target = lines[action.row];
          if (target) openHuidOf(target.id);
          break;
        }
        case 'addLine':
          latest.current.onAddLine('extra-enter');
          break;
        case 'removeLine': {
          const target = lines[action.row];
          if (target) billStore.removeItem(target.id);
          focusById(DISCOUNT_FIELD_ID);
          break;
        }
      }
    },
    [openHuidOf],
  );

  const onKey = useCallback(
    (e: KeyboardEvent<HTMLElement>, index: number, field: LineField) => {
      const { items: lines, openHuid: open, rates: lineRates } = latest.current;
      const line = lines[index];
      if (!line) return;
      const modified = e.shiftKey || e.ctrlKey || e.altKey || e.metaKey;
      const action = lineKeyAction({
        key: e.key,
        modified,
        row: index,
        field,
        rows: lines.map((l) => ({ metal: metalOf(l.category), untouched: isUntouchedLine(l) })),
        ...caretEnds(e.currentTarget),
        huidOpen: open === line.id,
      });
      // Text in the name of an empty line may be a tag typed or scanned (a scanner types the code
      // and Enter): when it names a piece, the line becomes that piece; otherwise Enter moves on.
      if (e.key === 'Enter' && !modified && field === 'name' && holdsTag(line)) {
        e.preventDefault();
        const typed = line.name;
        void addPieceByTag(typed, { rates: lineRates, onLine: line.id, sayUnknown: false }).then(({ result, lineId }) => {
          if (result === 'added' && lineId) focusById(fieldId(lineId, 'extra'));
          else if (result === 'unknown' && action && billStore.get().items[index]?.name === typed) act(action);
        });
        return;
      }
      if (!action) return;
      e.preventDefault();
      act(action);
    },
    [act],
  );

  const amount = items.reduce((s, line) => {
    const f = computeLine(line).amount;
    return s + (Number.isFinite(f) ? f : 0);
  }, 0);
  // Grams are summed metal by metal: one metal's sums sit on the totals row, two metals get a row each.
  const metals = weightsByMetal(items);
  const mixed = metals.length > 1;
  const weightCells = (w: MetalWeights | undefined) =>
    (['gross', 'less', 'net'] as const).map((pick) => (
      <td key={pick} className="px-1.5 py-1.5 text-right" data-testid={w ? `sum-${pick}-${w.metal.toLowerCase()}` : undefined}>
        {formatIndian(w?.[pick] ?? 0, 3)}
      </td>
    ));

  return (
    <div className="overflow-x-auto rounded-xl border border-slate-200 bg-white">
      <table className="w-full table-fixed text-sm" aria-label="Bill items">
        <thead className="bg-slate-50 text-[11px] font-semibold tracking-wide text-slate-500 uppercase">
          <tr>
            {HEADERS.map(([label, cls]) => (
              <th key={label} scope="col" className={`px-1 py-1.5 leading-tight ${cls}`}>
                {label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-slate-100">
          {items.length === 0 ? (
            <tr>
              <td colSpan={HEADERS.length} className="px-4 py-6 text-center text-slate-400">
                No items yet. Press Enter in the bill date, or “+ Add Item”.
              </td>
            </tr>
          ) : (
            items.map((line, i) => (
              <LineRow
                key={line.id}
                line={line}
                index={i}
                rates={rates}
                lRates={lRates}
                huidOpen={openHuid === line.id}
                onKey={onKey}
                onOpenHuid={openHuidOf}
                onCloseHuid={closeHuid}
              />
            ))
          )}
        </tbody>
        <tfoot className="border-t border-slate-200 bg-slate-50/70 text-sm font-medium text-slate-700 tabular-nums">
          <tr>
            <td />
            <td className="px-1.5 py-2">
              <div className="flex items-center justify-between gap-2">
                <span>Items: {items.length}</span>
                <button
                  type="button"
                  onClick={() => onAddLine('add-button')}
                  className="rounded-md border border-gold-300 bg-gold-50 px-2 py-0.5 text-xs font-medium text-gold-800 hover:bg-gold-100"
                >
                  + Add Item
                </button>
              </div>
            </td>
            <td />
            {mixed ? <td colSpan={3} /> : weightCells(metals[0])}
            <td colSpan={5} />
            <td className="px-1.5 py-2 text-right font-semibold text-ink" data-testid="sum-amount">{formatIndian(amount)}</td>
            <td />
          </tr>
          {mixed &&
            metals.map((w) => (
              <tr key={w.metal} className="text-xs">
                <td />
                <td className="px-1.5 py-1.5 text-right text-slate-500">{w.metal} weights (g)</td>
                <td />
                {weightCells(w)}
                <td colSpan={7} />
              </tr>
            ))}
        </tfoot>
      </table>
    </div>
  );
}
