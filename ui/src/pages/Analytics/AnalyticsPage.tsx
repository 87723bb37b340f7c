import { CircleAlert, IndianRupee, LoaderCircle, Percent, ShoppingBag, TrendingDown, TrendingUp, type LucideIcon } from 'lucide-react';
import { useEffect, useState } from 'react';
import { cashflowMargin, netCashflowText, percentText } from '../../lib/analyticsFormat';
import { DEFAULT_PRESET, presetRange, type AnalyticsPreset, type DayRange } from '../../lib/analyticsPeriods';
import { formatMoney } from '../../lib/format';
import { useStore } from '../../lib/store';
import { analyticsStore, type AnalyticsState } from '../../stores/analyticsStore';
import { CashCreditChart, CategoryChart, MetalChart, Panel, TrendChart } from './Charts';
import { CustomRange } from './CustomRange';
import { PresetMenu } from './PresetMenu';
import { LargestSalesTable, SellingWeightsTable, TopCustomersTable, TopOrnamentsTable } from './Tables';
import { T } from './texts';

/** Sales and purchases of a period: headline figures, trend, breakdowns and top-ten lists. */
export default function AnalyticsPage() {
  const state = useStore(analyticsStore);
  const [preset, setPreset] = useState<AnalyticsPreset>(DEFAULT_PRESET);
  const [range, setRange] = useState<DayRange>(() => presetRange(DEFAULT_PRESET, new Date(), { from: '', to: '' }));
  // Choosing a preset reads the figures again even when its range is the one shown.
  const [asked, setAsked] = useState(0);

  useEffect(() => {
    void analyticsStore.load(range);
  }, [range, asked]);

  const choose = (next: AnalyticsPreset) => {
    setPreset(next);
    if (next === 'Custom Range') return;
    setRange(presetRange(next, new Date(), range));
    setAsked((n) => n + 1);
  };
  const apply = (next: DayRange) => {
    if (next.from !== range.from || next.to !== range.to) setRange(next);
  };

  const shown = state.range?.from === range.from && state.range?.to === range.to;
  const answered = shown && !state.isLoading ? `${range.from}|${range.to}` : '';

  return (
    <section className="mx-auto flex max-w-[1600px] flex-col gap-4" data-answered={answered}>
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h1 className="text-2xl font-semibold text-ink">{T.title}</h1>
          <p className="mt-1 text-sm text-slate-500">{T.subtitle}</p>
        </div>
        <div className="flex flex-wrap items-end justify-end gap-3">
          {preset === 'Custom Range' && <CustomRange range={range} onApply={apply} />}
          <PresetMenu value={preset} onChoose={choose} />
        </div>
      </header>

      {state.error && (
        <p role="alert" className="flex items-center gap-2 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
          <CircleAlert size={16} aria-hidden />
          {T.loadFailed(state.error)}
        </p>
      )}

      {state.isLoading ? (
        <div role="status" className="flex flex-1 flex-col items-center justify-center gap-3 py-24 text-sm text-slate-500">
          <LoaderCircle size={28} aria-hidden className="animate-spin text-gold-500" />
          {T.loading}
        </div>
      ) : (
        <Figures a={state} preset={preset} />
      )}
    </section>
  );
}

function Figures({ a, preset }: { a: AnalyticsState; preset: string }) {
  const net = a.totalRevenue - a.totalExpenses;
  return (
    <>
      <dl className="grid grid-cols-2 gap-3 xl:grid-cols-4" aria-label="Summary">
        <Card icon={IndianRupee} label={T.totalRevenue} value={formatMoney(a.totalRevenue)} tone="gold" />
        <Card icon={ShoppingBag} label={T.totalPurchases} value={formatMoney(a.totalExpenses)} tone="slate" />
        <Card icon={net < 0 ? TrendingDown : TrendingUp} label={T.netCashflow} value={netCashflowText(a.totalRevenue, a.totalExpenses)} tone={net < 0 ? 'red' : 'green'} />
        <Card icon={Percent} label={T.cashflowMargin} value={percentText(cashflowMargin(a.totalRevenue, a.totalExpenses))} tone={net < 0 ? 'red' : 'green'} />
      </dl>

      <Panel title={T.salesTrend}>
        <TrendChart data={a.trendData} />
      </Panel>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-3">
        <Panel title={T.salesByCategory}>
          <CategoryChart data={a.categoryBreakdown} />
        </Panel>
        <Panel title={T.cashVsCredit}>
          <CashCreditChart cash={a.cashVsCredit.cash} credit={a.cashVsCredit.credit} />
        </Panel>
        <Panel title={T.metalContribution}>
          <MetalChart data={a.metalContribution} />
        </Panel>
      </div>

      <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
        <TopOrnamentsTable rows={a.topOrnaments} preset={preset} />
        <SellingWeightsTable key={`${a.range?.from}|${a.range?.to}`} rows={a.popularWeights} />
        <LargestSalesTable rows={a.topSales} preset={preset} />
        <TopCustomersTable rows={a.topCustomers} preset={preset} />
      </div>
    </>
  );
}

const TONES = {
  gold: 'bg-gold-100 text-gold-700',
  slate: 'bg-slate-100 text-slate-600',
  green: 'bg-emerald-50 text-emerald-600',
  red: 'bg-red-50 text-red-600',
} as const;

function Card({ icon: Icon, label, value, tone }: { icon: LucideIcon; label: string; value: string; tone: keyof typeof TONES }) {
  return (
    <div className="flex items-center gap-2.5 rounded-xl border border-slate-200 bg-white px-3.5 py-3 shadow-xs">
      <span className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-lg ${TONES[tone]}`}>
        <Icon size={17} aria-hidden />
      </span>
      <div className="min-w-0">
        <dt className="text-xs font-medium text-slate-500">{label}</dt>
        <dd className={`mt-0.5 truncate text-base font-semibold tabular-nums ${tone === 'red' ? 'text-red-600' : 'text-ink'}`} title={value}>
          {value}
        </dd>
      </div>
    </div>
  );
}
