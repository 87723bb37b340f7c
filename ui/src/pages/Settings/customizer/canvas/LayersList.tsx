import { Eye, EyeOff, Lock, Unlock } from 'lucide-react';
import { elementDisplayName } from '../../../../invoice/design';
import { T } from '../texts';
import type { DesignEditor } from './useDesignEditor';

/** The elements, topmost first, each with show/hide and lock. */
export function LayersList({ editor }: { editor: DesignEditor }) {
  const topFirst = [...editor.elements].reverse();
  const toggle = 'rounded p-1 text-slate-400 hover:bg-slate-100 hover:text-slate-700 focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none';
  return (
    <section aria-label={T.layers(editor.elements.length)} className="flex flex-col gap-1.5">
      <h4 className="text-[11px] font-semibold tracking-wide text-slate-400 uppercase">{T.layers(editor.elements.length)}</h4>
      {topFirst.length === 0 ? (
        <p className="rounded-lg border border-dashed border-slate-300 px-3 py-4 text-center text-xs text-slate-500">{T.noLayers}</p>
      ) : (
        <ul className="flex flex-col gap-0.5">
          {topFirst.map((el) => {
            const name = elementDisplayName(el);
            const chosen = el.id === editor.selectedId;
            return (
              <li key={el.id} className={`flex items-center gap-1 rounded-md pr-1 ${chosen ? 'bg-blue-50 ring-1 ring-blue-200' : 'hover:bg-slate-50'}`}>
                <button
                  type="button"
                  aria-current={chosen ? 'true' : undefined}
                  onClick={() => editor.select(el.id)}
                  className={`min-w-0 flex-1 truncate px-2 py-1.5 text-left text-xs ${el.hidden ? 'text-slate-400 line-through' : 'text-slate-700'}`}
                >
                  {name}
                </button>
                <button type="button" aria-label={`${el.hidden ? 'Show' : 'Hide'} ${name}`} title={el.hidden ? 'Show' : 'Hide'} onClick={() => editor.patch(el.id, { hidden: !el.hidden })} className={toggle}>
                  {el.hidden ? <EyeOff size={14} aria-hidden /> : <Eye size={14} aria-hidden />}
                </button>
                <button type="button" aria-label={`${el.locked ? 'Unlock' : 'Lock'} ${name}`} title={el.locked ? 'Unlock' : 'Lock'} onClick={() => editor.patch(el.id, { locked: !el.locked })} className={toggle}>
                  {el.locked ? <Lock size={14} aria-hidden className="text-amber-600" /> : <Unlock size={14} aria-hidden />}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
