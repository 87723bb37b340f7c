import { CircleCheck, CircleHelp, CircleX } from 'lucide-react';
import { presentAnswer, type Tone } from '../logic/answers';
import type { HistoryEntry } from '../logic/phoneApp';
import { Spinner } from './parts';

const TONE: Record<Tone, { box: string; icon: string; Icon: typeof CircleCheck }> = {
  success: { box: 'border-emerald-200 bg-emerald-50 text-emerald-900', icon: 'text-emerald-600', Icon: CircleCheck },
  failure: { box: 'border-red-200 bg-red-50 text-red-900', icon: 'text-red-600', Icon: CircleX },
  question: { box: 'border-amber-200 bg-amber-50 text-amber-900', icon: 'text-amber-600', Icon: CircleHelp },
};

/** The newest scan and what the desktop said, big enough to read at arm's length. */
export function LatestAnswer({ entry }: { entry: HistoryEntry | undefined }) {
  if (!entry) {
    return (
      <p className="rounded-2xl border border-dashed border-slate-300 p-4 text-center text-slate-500" data-testid="latest-answer" data-code="">
        Scanned tags and the desktop's answers show here.
      </p>
    );
  }
  if (!entry.answer) {
    return (
      <div className="flex items-center gap-3 rounded-2xl border border-slate-200 bg-white p-4" data-testid="latest-answer" data-code="" aria-live="polite">
        <Spinner className="size-7 text-gold-600" />
        <div className="min-w-0">
          <p className="text-lg font-semibold text-ink">Sending…</p>
          <p className="truncate font-mono text-slate-500">{entry.barcode}</p>
        </div>
      </div>
    );
  }
  const { tone, word } = presentAnswer(entry.answer);
  const t = TONE[tone];
  return (
    <div className={`flex gap-3 rounded-2xl border p-4 ${t.box}`} data-testid="latest-answer" data-code={entry.answer.code} data-ok={String(entry.answer.ok)} aria-live="polite">
      <t.Icon aria-hidden className={`mt-0.5 size-8 shrink-0 ${t.icon}`} />
      <div className="min-w-0 flex-1">
        <p className="text-xl font-semibold" data-testid="latest-code">
          {word}
        </p>
        <p className="mt-0.5 text-base break-words" data-testid="latest-message">
          {entry.answer.message}
        </p>
        <p className="mt-1 truncate font-mono text-sm opacity-70">
          {entry.barcode} · {entry.at}
        </p>
      </div>
    </div>
  );
}

/** The last scans, newest first; the newest is left out when it is shown above (`all` not set). */
export function AnswerList({ entries, all = false }: { entries: HistoryEntry[]; all?: boolean }) {
  const listed = all ? entries : entries.slice(1);
  if (listed.length === 0) return null;
  return (
    <section aria-labelledby="recent-title" className="flex flex-col gap-2">
      <h2 id="recent-title" className="text-sm font-semibold tracking-wide text-slate-500 uppercase">
        Recent scans
      </h2>
      <ul className="divide-y divide-slate-100 overflow-hidden rounded-2xl border border-slate-200 bg-white" data-testid="history">
        {listed.map((e) => {
          const p = e.answer ? presentAnswer(e.answer) : null;
          return (
            <li key={e.id} className="flex items-start gap-3 px-4 py-3" data-code={e.answer?.code ?? ''}>
              <span
                aria-hidden
                className={`mt-1.5 size-2.5 shrink-0 rounded-full ${
                  !p ? 'bg-slate-300' : p.tone === 'success' ? 'bg-emerald-500' : p.tone === 'question' ? 'bg-amber-500' : 'bg-red-500'
                }`}
              />
              <div className="min-w-0 flex-1">
                <p className="flex items-baseline justify-between gap-2">
                  <span className="truncate font-mono text-sm text-ink">{e.barcode}</span>
                  <span className="shrink-0 text-xs text-slate-400 tabular-nums">{e.at}</span>
                </p>
                <p className={`text-sm ${p && p.tone === 'failure' ? 'text-red-700' : 'text-slate-600'}`}>
                  {p ? (
                    <>
                      <span className="font-semibold">{p.word}</span>
                      {e.answer!.message ? ` — ${e.answer!.message}` : ''}
                    </>
                  ) : (
                    'Sending…'
                  )}
                </p>
              </div>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
