/** One figure of a screen's summary row: a small capitals label over the value; `accent` marks the one that matters most. */
export function StatCard({ label, value, accent = false }: { label: string; value: string; accent?: boolean }) {
  return (
    <div data-card={label} className={`rounded-xl border bg-white px-4 py-3 shadow-xs ${accent ? 'border-gold-300' : 'border-slate-200'}`}>
      <p className="text-xs font-medium tracking-wide text-slate-500 uppercase">{label}</p>
      <p className={`mt-1 text-xl font-semibold tabular-nums ${accent ? 'text-gold-800' : 'text-ink'}`}>{value}</p>
    </div>
  );
}
