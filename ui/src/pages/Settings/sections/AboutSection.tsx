import { Database, FolderOpen, Loader2, Tag } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { host } from '../../../host';
import type { AppInfo } from '../../../host/types';
import { SettingsCard } from '../controls';

function Line({ icon, label, help, children }: { icon: ReactNode; label: string; help?: string; children: ReactNode }) {
  return (
    <div className="flex gap-3">
      <span className="mt-0.5 text-gold-600">{icon}</span>
      <div className="min-w-0">
        <p className="text-sm font-medium text-slate-700">{label}</p>
        {help && <p className="text-xs text-slate-500">{help}</p>}
        <div className="mt-0.5 text-sm break-all text-ink">{children}</div>
      </div>
    </div>
  );
}

/** The program's version and where its data lives. */
export default function AboutSection() {
  const [info, setInfo] = useState<AppInfo | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    host()
      .appInfo()
      .then(setInfo, (e: unknown) => setError(e instanceof Error ? e.message : String(e)));
  }, []);
  const pending = (
    <span className="inline-flex items-center gap-1.5 text-slate-400">
      <Loader2 size={14} className="animate-spin" aria-hidden /> Loading…
    </span>
  );
  const shown = (value: string | undefined) => (error ? <span className="text-red-600">{error}</span> : info ? value : pending);
  return (
    <SettingsCard title="Orvenil">
      <Line icon={<Tag size={18} aria-hidden />} label="Version">
        {shown(info?.version)}
      </Line>
      <Line icon={<Database size={18} aria-hidden />} label="Database">
        SQLite, stored on this computer
      </Line>
      <Line icon={<FolderOpen size={18} aria-hidden />} label="Data folder" help="Your database, photos and settings live here.">
        <code className="rounded bg-slate-100 px-1.5 py-0.5 text-xs">{shown(info?.dataDir)}</code>
      </Line>
    </SettingsCard>
  );
}
