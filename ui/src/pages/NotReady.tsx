import { Construction } from 'lucide-react';

export function NotReady({ title }: { title: string }) {
  return (
    <section className="flex h-full flex-col">
      <h1 className="text-2xl font-semibold text-ink">{title}</h1>
      <div className="mt-10 flex flex-1 flex-col items-center justify-center gap-3 rounded-2xl border border-dashed border-slate-300 bg-white/60 text-slate-500">
        <Construction size={32} className="text-gold-500" aria-hidden />
        <p>This screen is not ready yet.</p>
      </div>
    </section>
  );
}
