import { CameraOff, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { RepeatFilter } from '../logic/repeatFilter';
import type { HistoryEntry } from '../logic/phoneApp';
import { LatestAnswer } from './Answers';
import { Button, Spinner } from './parts';

/** A tag stays ignored after a read until it has been out of view this long. */
const QUIET_MS = 2000;

export function CameraSheet({ latest, onCode, onClose }: { latest: HistoryEntry | undefined; onCode: (code: string) => void; onClose: () => void }) {
  const video = useRef<HTMLVideoElement>(null);
  const [phase, setPhase] = useState<'starting' | 'running' | 'failed'>('starting');
  const [problem, setProblem] = useState('');
  const onCodeRef = useRef(onCode);
  onCodeRef.current = onCode;

  useEffect(() => {
    let stop: (() => void) | null = null;
    let cancelled = false;
    const filter = new RepeatFilter(QUIET_MS, () => performance.now());
    const fail = (message: string) => {
      if (cancelled) return;
      setProblem(message);
      setPhase('failed');
    };
    void import('../camera')
      .then(({ startCamera }) =>
        startCamera(
          video.current!,
          (text) => {
            if (!filter.accept(text)) return;
            try {
              navigator.vibrate?.(30);
            } catch {
              // no vibration here
            }
            onCodeRef.current(text);
          },
          fail,
        ),
      )
      .then((run) => {
        if (cancelled) run.stop();
        else {
          stop = () => run.stop();
          setPhase('running');
        }
      })
      .catch((error: unknown) => fail(error instanceof Error ? error.message : 'The camera could not start. Type the tag instead.'));
    // Leaving the page (another app, the screen off) lets the camera go.
    const hidden = () => {
      if (document.visibilityState === 'hidden') onClose();
    };
    document.addEventListener('visibilitychange', hidden);
    return () => {
      cancelled = true;
      document.removeEventListener('visibilitychange', hidden);
      stop?.();
    };
  }, [onClose]);

  return (
    <div role="dialog" aria-modal="true" aria-label="Scan with camera" data-testid="camera-sheet" className="fixed inset-0 z-30 flex flex-col bg-black text-white">
      <div className="flex items-center gap-3 px-4 pt-[max(0.75rem,env(safe-area-inset-top))] pb-3">
        <p className="min-w-0 flex-1 text-base">{phase === 'failed' ? 'Camera' : 'Point the camera at a tag'}</p>
        <Button kind="quiet" onClick={onClose} data-testid="camera-close" className="text-white active:bg-white/10">
          <X aria-hidden className="size-5" /> Done
        </Button>
      </div>
      <div className="relative min-h-0 flex-1 overflow-hidden">
        <video ref={video} className="absolute inset-0 size-full object-cover" muted playsInline aria-hidden />
        {phase === 'running' && (
          <div aria-hidden className="pointer-events-none absolute inset-x-8 top-1/2 h-40 -translate-y-1/2 rounded-2xl border-2 border-gold-400 shadow-[0_0_0_100vmax_rgba(0,0,0,0.35)]" />
        )}
        {phase === 'starting' && (
          <div className="absolute inset-0 flex items-center justify-center gap-2 text-white/80">
            <Spinner /> Starting the camera…
          </div>
        )}
        {phase === 'failed' && (
          <div className="absolute inset-0 flex flex-col items-center justify-center gap-3 p-6 text-center" role="alert" data-testid="camera-problem">
            <CameraOff aria-hidden className="size-10 text-white/70" />
            <p className="text-lg">{problem}</p>
          </div>
        )}
      </div>
      <div className="bg-stone-50 p-3 pb-[max(0.75rem,env(safe-area-inset-bottom))] text-ink">
        <LatestAnswer entry={latest} />
      </div>
    </div>
  );
}
