import type { ReactNode } from 'react';
import { Bar, BarChart, CartesianGrid, Cell, Legend, Line, LineChart, Pie, PieChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import type { NamedValue, TrendPoint } from '../../lib/analytics';
import { axisMoney, creditPercent, percentText } from '../../lib/analyticsFormat';
import { formatMoney } from '../../lib/format';
import { T } from './texts';

const SALES_COLOUR = '#C9A84C';
const PURCHASES_COLOUR = '#ef4444';
const CATEGORY_COLOURS = ['#3b82f6', '#10b981', '#f59e0b', '#8b5cf6', '#ec4899', '#64748b'];
const CASH_COLOUR = '#10b981';
const CREDIT_COLOUR = '#f43f5e';
const METAL_COLOURS = ['#fbbf24', '#94a3b8', '#0ea5e9'];

const money = (value: unknown) => formatMoney(Number(value) || 0);
const tooltipStyle = { borderRadius: 8, border: '1px solid #e2e8f0', fontSize: 12, boxShadow: '0 4px 12px rgb(15 23 42 / 0.08)' };
const axisTick = { fontSize: 11, fill: '#64748b' };

/** A titled card that holds one chart or table. */
export function Panel({ title, note, action, children, className = '' }: { title: string; note?: string; action?: ReactNode; children: ReactNode; className?: string }) {
  return (
    <section aria-label={title} className={`flex min-w-0 flex-col rounded-xl border border-slate-200 bg-white p-4 shadow-xs ${className}`}>
      <header className="mb-3 flex items-start justify-between gap-3">
        <div className="min-w-0">
          <h2 className="text-sm font-semibold text-ink">{title}</h2>
          {note && <p className="text-xs text-slate-500">{note}</p>}
        </div>
        {action}
      </header>
      {children}
    </section>
  );
}

export function NoData({ height }: { height?: number }) {
  return (
    <p className="flex items-center justify-center text-sm text-slate-400" style={height ? { height } : undefined}>
      {T.noData}
    </p>
  );
}

export function TrendChart({ data }: { data: readonly TrendPoint[] }) {
  if (data.length === 0) return <NoData height={260} />;
  return (
    <div className="h-[260px] min-w-0">
      <ResponsiveContainer width="100%" height="100%">
        <LineChart data={[...data]} margin={{ top: 8, right: 16, bottom: 0, left: 4 }}>
          <CartesianGrid stroke="#f1f5f9" vertical={false} />
          <XAxis dataKey="period" tick={axisTick} tickLine={false} axisLine={{ stroke: '#e2e8f0' }} minTickGap={16} />
          <YAxis tickFormatter={axisMoney} tick={axisTick} tickLine={false} axisLine={false} width={72} />
          <Tooltip formatter={money} contentStyle={tooltipStyle} itemSorter={(item) => (item.dataKey === 'sales' ? 0 : 1)} />
          <Legend iconType="circle" iconSize={8} itemSorter={null} wrapperStyle={{ fontSize: 12 }} />
          <Line type="monotone" dataKey="sales" name={T.salesRevenue} stroke={SALES_COLOUR} strokeWidth={2.5} dot={data.length <= 31 ? { r: 2.5 } : false} activeDot={{ r: 4 }} isAnimationActive={false} />
          <Line type="monotone" dataKey="purchases" name={T.purchases} stroke={PURCHASES_COLOUR} strokeWidth={2} dot={data.length <= 31 ? { r: 2 } : false} activeDot={{ r: 4 }} isAnimationActive={false} />
        </LineChart>
      </ResponsiveContainer>
    </div>
  );
}

/** A ring of the values with their legend beside it; a ring with nothing in it shows a grey track. */
function Donut({ data, colours, centre }: { data: readonly NamedValue[]; colours: readonly string[]; centre?: ReactNode }) {
  const whole = data.reduce((s, d) => s + Math.max(0, d.value), 0);
  const track = [{ name: '', value: 1 }];
  return (
    <div className="flex min-w-0 items-center gap-4">
      <div className="relative h-[140px] w-[140px] shrink-0">
        <ResponsiveContainer width="100%" height="100%">
          <PieChart>
            {whole > 0 ? (
              <Pie data={[...data]} dataKey="value" nameKey="name" innerRadius={44} outerRadius={66} paddingAngle={1} stroke="none" isAnimationActive={false}>
                {data.map((d, i) => (
                  <Cell key={`${d.name}-${i}`} fill={colours[i % colours.length]} />
                ))}
              </Pie>
            ) : (
              <Pie data={track} dataKey="value" innerRadius={44} outerRadius={66} stroke="none" fill="#f1f5f9" isAnimationActive={false} />
            )}
            {whole > 0 && <Tooltip formatter={money} contentStyle={tooltipStyle} />}
          </PieChart>
        </ResponsiveContainer>
        {centre && <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center text-center">{centre}</div>}
      </div>
      <ul className="min-w-0 flex-1 space-y-2 text-xs">
        {data.map((d, i) => (
          <li key={`${d.name}-${i}`} className="flex min-w-0 gap-2">
            <span className="mt-1 h-2.5 w-2.5 shrink-0 rounded-full" style={{ background: colours[i % colours.length] }} aria-hidden />
            <span className="min-w-0">
              <span className="block truncate text-slate-500" title={d.name}>
                {d.name}
              </span>
              <span className="block font-medium text-ink tabular-nums">{formatMoney(d.value)}</span>
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function CategoryChart({ data }: { data: readonly NamedValue[] }) {
  return <Donut data={data} colours={CATEGORY_COLOURS} />;
}

export function CashCreditChart({ cash, credit }: { cash: number; credit: number }) {
  const data = [
    { name: T.cashPaid, value: cash },
    { name: T.creditDue, value: credit },
  ];
  return (
    <Donut
      data={data}
      colours={[CASH_COLOUR, CREDIT_COLOUR]}
      centre={
        <>
          <span className="text-[10px] font-medium tracking-wide text-slate-500 uppercase">{T.creditShare}</span>
          <span className="text-base font-semibold text-ink tabular-nums" data-testid="credit-percent">
            {percentText(creditPercent(cash, credit))}
          </span>
        </>
      }
    />
  );
}

export function MetalChart({ data }: { data: readonly NamedValue[] }) {
  if (data.length === 0) return <NoData height={150} />;
  return (
    <div className="min-w-0" style={{ height: Math.max(120, 44 * data.length + 36) }}>
      <ResponsiveContainer width="100%" height="100%">
        <BarChart data={[...data]} layout="vertical" margin={{ top: 0, right: 16, bottom: 0, left: 0 }}>
          <CartesianGrid stroke="#f1f5f9" horizontal={false} />
          <XAxis type="number" tickFormatter={axisMoney} tick={axisTick} tickLine={false} axisLine={false} tickCount={4} />
          <YAxis type="category" dataKey="name" tick={axisTick} tickLine={false} axisLine={false} width={64} />
          <Tooltip formatter={money} cursor={{ fill: '#f8fafc' }} contentStyle={tooltipStyle} />
          <Bar dataKey="value" name={T.metalContribution} radius={[0, 6, 6, 0]} barSize={22} isAnimationActive={false}>
            {data.map((d, i) => (
              <Cell key={`${d.name}-${i}`} fill={METAL_COLOURS[i % METAL_COLOURS.length]} />
            ))}
          </Bar>
        </BarChart>
      </ResponsiveContainer>
    </div>
  );
}
