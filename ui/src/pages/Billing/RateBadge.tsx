import { format } from 'date-fns';
import { Coins } from 'lucide-react';
import { useEffect, useState } from 'react';
import { formatMoney } from '../../lib/format';
import type { TodayRates } from '../../lib/rates';

export const BADGE_SWITCH_MS = 5000;

/** The two texts the badge shows in turn. */
export const badgeTexts = (today: TodayRates): [string, string] => [
  `Today's Gold: ${formatMoney(today.gold22)}/g (22K)`,
  `Today's Silver: ${formatMoney(today.silver)}/g`,
];

/** Today's gold and silver rates in turn; a click opens the rates dialog. */
export function RateBadge({ today, onOpen }: { today: TodayRates; onOpen: () => void }) {
  const [turn, setTurn] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTurn((t) => 1 - t), BADGE_SWITCH_MS);
    return () => clearInterval(timer);
  }, []);
  const texts = badgeTexts(today);
  return (
    <div className="flex items-center gap-3">
      <button
        type="button"
        onClick={onOpen}
        title={texts.join(' · ')}
        aria-label={`${texts.join(', ')}. Set today's rates`}
        className="inline-flex w-72 items-center gap-2 rounded-full border border-gold-300 bg-gold-50 px-3 py-1.5 text-sm font-medium text-gold-800 shadow-xs hover:bg-gold-100"
      >
        <Coins size={15} className="shrink-0 text-gold-600" aria-hidden />
        <span className="truncate tabular-nums" aria-live="off">
          {texts[turn]}
        </span>
      </button>
      <span className="text-sm text-slate-500">{format(new Date(), 'd MMM yyyy')}</span>
    </div>
  );
}
