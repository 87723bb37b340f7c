import { HardDrive, Loader2, RefreshCw, TriangleAlert } from 'lucide-react';
import { Button } from '../../../components/Button';
import { TEXT } from './texts';

export type DriveView = { state: 'loading' } | { state: 'error'; text: string } | { state: 'ready'; drive: string | null };

/** Which drive a backup would go to, or how to get one; with a way to look again. */
export function DriveLine({ view, checking, onCheck }: { view: DriveView; checking: boolean; onCheck: () => void }) {
  const again = (
    <Button variant="ghost" onClick={onCheck} disabled={checking} className="shrink-0 px-3 py-1.5">
      <RefreshCw size={14} className={checking ? 'animate-spin' : ''} aria-hidden />
      {TEXT.checkAgain}
    </Button>
  );
  if (view.state === 'loading') {
    return (
      <p role="status" className="flex items-center gap-2 rounded-xl border border-slate-200 bg-slate-50 px-4 py-3 text-sm text-slate-500">
        <Loader2 size={16} className="animate-spin" aria-hidden /> {TEXT.looking}
      </p>
    );
  }
  if (view.state === 'error') {
    return (
      <div role="alert" className="flex items-start gap-3 rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700">
        <TriangleAlert size={18} className="mt-0.5 shrink-0" aria-hidden />
        <p className="min-w-0 flex-1 break-words">{view.text}</p>
        {again}
      </div>
    );
  }
  if (!view.drive) {
    return (
      <div className="flex items-start gap-3 rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-900">
        <TriangleAlert size={18} className="mt-0.5 shrink-0 text-amber-600" aria-hidden />
        <div className="min-w-0 flex-1">
          <p className="font-medium">{TEXT.noDrive}</p>
          <p className="mt-1 text-amber-800">{TEXT.howToMark}</p>
        </div>
        {again}
      </div>
    );
  }
  return (
    <div className="flex items-center gap-3 rounded-xl border border-gold-200 bg-gold-50 px-4 py-3 text-sm">
      <HardDrive size={18} className="shrink-0 text-gold-600" aria-hidden />
      <div className="min-w-0 flex-1">
        <p className="font-medium text-ink">{TEXT.driveFound}</p>
        <code className="block text-xs break-all text-slate-600">{view.drive}</code>
      </div>
      {again}
    </div>
  );
}
