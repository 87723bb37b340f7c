import { MessageCircle } from 'lucide-react';
import type { ReactNode } from 'react';
import { Cell, Pie, PieChart, Tooltip } from 'recharts';
import { formatMoney } from '../../lib/format';
import type { Debtor, Summary } from './debtors';
import { T } from './texts';

const money = (value: unknown) => formatMoney(Number(value) || 0);

function Card({ title, children, className = '' }: { title: string; children: ReactNode; className?: string }) {
  return (
    <section aria-label={title} className={`flex min-w-0 flex-col rounded-xl border border-slate-200 bg-white p-3 shadow-xs ${className}`}>
      <h2 className="mb-2 text-xs font-semibold tracking-wide text-slate-500 uppercase">{title}</h2>
      {children}
    </section>
  );
}

function Figure({ label, value, tone = 'text-ink' }: { label: string; value: string; tone?: string }) {
  return (
    <div className="min-w-0 rounded-xl border border-slate-200 bg-white px-3 py-2 shadow-xs">
      <p className="truncate text-xs text-slate-500">{label}</p>
      <p className={`text-lg leading-7 font-semibold whitespace-nowrap tabular-nums ${tone}`}>{value}</p>
    </div>
  );
}

function AgingRing({ summary }: { summary: Summary }) {
  const slices = summary.aging.filter((s) => s.amount > 0);
  return (
    <div className="flex items-center gap-3">
      <div className="relative h-[132px] w-[132px] shrink-0">
        <PieChart width={132} height={132}>
          <Pie
            data={slices.length ? slices : [{ label: 'none', amount: 1, color: '#e2e8f0' }]}
            dataKey="amount"
            nameKey="label"
            innerRadius={49}
            outerRadius={65}
            paddingAngle={slices.length > 1 ? 2 : 0}
            stroke="none"
            isAnimationActive={false}
          >
            {(slices.length ? slices : [{ color: '#e2e8f0' }]).map((s, i) => (
              <Cell key={i} fill={s.color} />
            ))}
          </Pie>
          {slices.length > 0 && <Tooltip formatter={money} contentStyle={{ fontSize: 11, borderRadius: 8 }} />}
        </PieChart>
        <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center">
          <span className="text-[10px] text-slate-500">{T.summary.total}</span>
          <span className="max-w-[94px] truncate text-[10px] font-semibold text-ink tabular-nums" title={formatMoney(summary.outstanding)}>
            {formatMoney(summary.outstanding)}
          </span>
        </div>
      </div>
      <ul className="min-w-0 flex-1 space-y-1 text-xs">
        {summary.aging.map((s) => (
          <li key={s.label} className="flex items-center gap-1.5">
            <span aria-hidden className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ background: s.color }} />
            {/* A long label wraps rather than losing its days on a small screen. */}
            <span className="min-w-0 leading-tight text-slate-600">{s.label}</span>
            <span className="ml-auto pl-1 font-medium whitespace-nowrap text-slate-800 tabular-nums">{formatMoney(s.amount)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

export interface SummaryPanelProps {
  summary: Summary;
  mayCollect: boolean;
  onRemind: (d: Debtor) => void;
  onCollect: (d: Debtor) => void;
}

/** The figures over the whole debtor list (before the chip and the other filters). */
export function SummaryPanel({ summary, mayCollect, onRemind, onCollect }: SummaryPanelProps) {
  return (
    <div className="flex flex-col gap-3">
      <div className="grid grid-cols-4 gap-3">
        <Figure label={T.summary.customers} value={summary.customers.toLocaleString('en-IN')} />
        <Figure label={T.summary.outstanding} value={formatMoney(summary.outstanding)} tone="text-gold-700" />
        <Figure label={T.summary.overdue} value={formatMoney(summary.overdue)} tone="text-red-600" />
        <Figure label={T.summary.current} value={formatMoney(summary.current)} tone="text-emerald-700" />
      </div>
      <div className="grid grid-cols-[minmax(0,1.3fr)_minmax(0,1fr)_minmax(0,1fr)] gap-3">
        <Card title={T.summary.aging}>
          <AgingRing summary={summary} />
        </Card>
        <Card title={T.summary.top}>
          <ol className="space-y-1 text-xs">
            {summary.top.map((d, i) => (
              <li key={d.id} className="flex items-center gap-2">
                <span className="w-3 text-slate-400 tabular-nums">{i + 1}</span>
                <span className="min-w-0 truncate text-slate-700">{d.name}</span>
                <span className="ml-auto font-medium whitespace-nowrap text-slate-800 tabular-nums">{formatMoney(d.totalOutstanding)}</span>
              </li>
            ))}
          </ol>
        </Card>
        <Card title={T.summary.reminders}>
          {summary.reminders.length === 0 ? (
            <p className="text-xs text-slate-400">{T.summary.noReminders}</p>
          ) : (
            <ul className="space-y-1 text-xs">
              {summary.reminders.map((d) => (
                <li key={d.id} className="flex items-center gap-1.5">
                  <div className="min-w-0 flex-1">
                    <p className="truncate font-medium text-slate-700">{d.name}</p>
                    <p className="truncate text-slate-500 tabular-nums">
                      {T.daysText(d.daysOutstanding)} · {formatMoney(d.totalOutstanding)}
                    </p>
                  </div>
                  <button
                    type="button"
                    title={T.summary.sendWhatsApp}
                    aria-label={`${T.summary.sendWhatsApp} to ${d.name}`}
                    onClick={() => onRemind(d)}
                    className="rounded-md p-1 text-emerald-600 hover:bg-emerald-50"
                  >
                    <MessageCircle size={15} aria-hidden />
                  </button>
                  {mayCollect && (
                    <button
                      type="button"
                      aria-label={`${T.summary.collectNow}: ${d.name}`}
                      onClick={() => onCollect(d)}
                      className="rounded-md px-1.5 py-0.5 font-medium whitespace-nowrap text-gold-700 hover:bg-gold-50"
                    >
                      {T.summary.collectNow}
                    </button>
                  )}
                </li>
              ))}
            </ul>
          )}
        </Card>
      </div>
    </div>
  );
}
