import type { BillLine } from '../../lib/computeLine';
import { formatIndian } from '../../lib/format';
import { weightsByMetal } from '../../lib/lineEntry';

/** The bill's weights metal by metal: gold and silver grams are never added together. */
export function WeightTotals({ items }: { items: readonly BillLine[] }) {
  const metals = weightsByMetal(items);
  const shown = metals.length > 0 ? metals : [{ metal: 'Gold' as const, gross: 0, net: 0, less: 0 }];
  return (
    <dl className="flex flex-col gap-1 rounded-lg bg-slate-50 px-3 py-1.5 text-sm tabular-nums" aria-label="Weight totals">
      {shown.map((w) => (
        <div key={w.metal} className="flex items-baseline gap-2" data-testid={`weights-${w.metal.toLowerCase()}`}>
          <dt className="w-14 text-xs font-medium text-slate-500">{w.metal}:</dt>
          <dd className="text-ink">
            gross <span className="font-semibold">{formatIndian(w.gross, 3)} g</span>
            <span className="mx-1.5 text-slate-400">·</span>
            net <span className="font-semibold">{formatIndian(w.net, 3)} g</span>
          </dd>
        </div>
      ))}
    </dl>
  );
}
