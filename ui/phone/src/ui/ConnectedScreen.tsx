import { Camera, Lock, Monitor, RefreshCw, ScanLine, Send, WifiOff } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { cameraAllowedHere } from '../cameraSupport';
import { isLocked, type AppState, type PhoneApp } from '../logic/phoneApp';
import { AnswerList, LatestAnswer } from './Answers';
import { CameraSheet } from './CameraSheet';
import { ChoiceSheet } from './ChoiceSheet';
import { FoundCard, RegistryPanel } from './RegistryPanel';
import { Button, Card, Mark, Spinner } from './parts';

export function ConnectedScreen({ app, state }: { app: PhoneApp; state: AppState }) {
  const { context } = state;
  const locked = isLocked(context);
  const [cameraOpen, setCameraOpen] = useState(false);
  const closeCamera = useCallback(() => setCameraOpen(false), []);
  const scanCode = useCallback((code: string) => void app.scan(code), [app]);
  // The desktop locking or the connection dropping closes the camera.
  useEffect(() => {
    if (locked) setCameraOpen(false);
  }, [locked]);

  return (
    <main className="flex flex-1 flex-col gap-4" data-testid="connected">
      <TopBar state={state} onRetry={() => app.wake()} />

      <Card className={locked ? 'border-slate-300 bg-slate-100' : ''}>
        <div className="flex items-start gap-3">
          {locked && <Lock aria-hidden className="mt-1 size-6 shrink-0 text-slate-500" />}
          <div className="min-w-0">
            <h1 className="text-2xl leading-tight font-semibold text-ink" data-testid="context-label">
              {context ? context.label || 'Connected' : 'Connected'}
            </h1>
            <p className="mt-1 text-slate-600" data-testid="context-hint">
              {context ? context.hint : 'Waiting for the desktop to say what it is ready for.'}
            </p>
          </div>
        </div>
      </Card>

      {!locked && <ModeSwitch app={app} state={state} />}
      {!locked && <ScanBar app={app} onCamera={() => setCameraOpen(true)} />}

      {!locked && context?.mode === 'registry' && state.registry && <RegistryPanel app={app} registry={state.registry} />}
      {!locked && context?.mode === 'registry' && state.found && <FoundCard item={state.found} onClose={() => app.closeFound()} />}

      {/* A locked desktop has nothing new to say about the last scan: it is only listed. */}
      {!locked && !answerShownAbove(state) && <LatestAnswer entry={state.history[0]} />}
      <AnswerList entries={state.history} all={locked} />

      <footer className="mt-auto flex justify-center pt-2">
        <button
          type="button"
          className="min-h-11 px-3 text-sm text-slate-500 underline-offset-4 active:underline"
          onClick={() => {
            if (window.confirm('Unpair this phone? The desktop will have to allow it again.')) app.unpair();
          }}
        >
          Unpair this phone
        </button>
      </footer>

      {state.modeSwitch.phase === 'choice' && <ChoiceSheet app={app} state={state.modeSwitch} />}
      {cameraOpen && <CameraSheet latest={state.history[0]} onCode={scanCode} onClose={closeCamera} />}
    </main>
  );
}

/** A new tag's form or a found piece's card already is the newest answer. */
function answerShownAbove(state: AppState): boolean {
  const code = state.history[0]?.answer?.code;
  return state.context?.mode === 'registry' && ((code === 'registry_ready' && state.registry !== null) || (code === 'found' && state.found !== null));
}

function TopBar({ state, onRetry }: { state: AppState; onRetry: () => void }) {
  const open = state.connection === 'open';
  const retrySeconds = useCountdown(state.retryAt);
  return (
    <>
      <div className="flex items-center gap-2.5">
        <Mark small>
          <ScanLine aria-hidden className="size-5" />
        </Mark>
        <div className="min-w-0 flex-1">
          <p className="truncate text-base font-semibold whitespace-nowrap text-ink">Orvenil Scanner</p>
          {state.desktopName && (
            <p className="flex items-center gap-1 truncate text-sm text-slate-500">
              <Monitor aria-hidden className="size-3.5 shrink-0" /> {state.desktopName}
            </p>
          )}
        </div>
        <span
          data-testid="connection"
          data-state={state.connection}
          className={`inline-flex shrink-0 items-center gap-1.5 rounded-full px-2.5 py-1 text-sm font-medium whitespace-nowrap ${
            open ? 'bg-emerald-50 text-emerald-700' : 'bg-amber-50 text-amber-800'
          }`}
        >
          <span aria-hidden className={`size-2 rounded-full ${open ? 'bg-emerald-500' : 'animate-pulse bg-amber-500'}`} />
          {open ? 'Connected' : state.connection === 'connecting' ? 'Connecting…' : 'Reconnecting…'}
        </span>
      </div>
      {!open && state.connection !== 'connecting' && (
        <div role="status" className="flex items-center gap-3 rounded-xl border border-amber-200 bg-amber-50 p-3 text-amber-900">
          <WifiOff aria-hidden className="size-5 shrink-0" />
          <p className="min-w-0 flex-1 text-sm">
            Lost the desktop. {retrySeconds ? `Trying again in ${retrySeconds} s.` : 'Trying again…'}
          </p>
          <Button kind="quiet" className="min-h-10 px-3 text-sm" onClick={onRetry}>
            <RefreshCw aria-hidden className="size-4" /> Try now
          </Button>
        </div>
      )}
    </>
  );
}

/** Whole seconds left until `at` (ms since 1970); null without a time. */
function useCountdown(at: number | null): number | null {
  const [left, setLeft] = useState<number | null>(null);
  useEffect(() => {
    if (at === null) {
      setLeft(null);
      return;
    }
    const tick = () => setLeft(Math.max(0, Math.ceil((at - Date.now()) / 1000)));
    tick();
    const t = window.setInterval(tick, 250);
    return () => window.clearInterval(t);
  }, [at]);
  return left;
}

function ModeSwitch({ app, state }: { app: PhoneApp; state: AppState }) {
  const mode = state.context?.mode;
  const sw = state.modeSwitch;
  const sending = sw.phase === 'sending';
  useEffect(() => {
    if (sw.phase !== 'done') return;
    const t = window.setTimeout(() => app.dismissSwitch(), 3000);
    return () => window.clearTimeout(t);
  }, [sw, app]);
  const segment = (id: 'billing' | 'registry', label: string) => {
    const current = mode === id;
    return (
      <button
        type="button"
        data-testid={`mode-${id}`}
        aria-pressed={current}
        disabled={sending}
        onClick={() => {
          if (!current) void app.switchMode(id);
        }}
        className={`flex min-h-12 flex-1 items-center justify-center gap-2 rounded-lg px-3 text-base font-semibold transition-colors ${
          current ? 'bg-white text-ink shadow-sm ring-1 ring-gold-400' : 'text-slate-600 active:bg-white/60'
        }`}
      >
        {sending && sw.mode === id && <Spinner className="size-4" />}
        {label}
      </button>
    );
  };
  return (
    <div className="flex flex-col gap-2">
      <div role="group" aria-label="Mode" className="flex gap-1 rounded-xl bg-slate-200/70 p-1">
        {segment('billing', 'Billing')}
        {segment('registry', 'Tag Registry')}
      </div>
      {(sw.phase === 'failed' || sw.phase === 'done') && sw.message && (
        <p
          data-testid="switch-message"
          role={sw.phase === 'failed' ? 'alert' : 'status'}
          className={`flex items-start justify-between gap-2 rounded-lg px-3 py-2 text-sm ${
            sw.phase === 'failed' ? 'bg-red-50 text-red-700' : 'bg-emerald-50 text-emerald-700'
          }`}
        >
          <span>{sw.message}</span>
          <button type="button" className="shrink-0 font-medium underline-offset-2 active:underline" onClick={() => app.dismissSwitch()}>
            OK
          </button>
        </p>
      )}
    </div>
  );
}

function ScanBar({ app, onCamera }: { app: PhoneApp; onCamera: () => void }) {
  const [text, setText] = useState('');
  const [showHint, setShowHint] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const cameraHere = cameraAllowedHere();
  // A hardware scanner types into the focused field: focus it where a keyboard is likely.
  useEffect(() => {
    if (window.matchMedia?.('(pointer: fine)').matches) input.current?.focus();
  }, []);
  const send = () => {
    if (app.scan(text)) setText('');
    input.current?.focus();
  };
  const secure = app.secureLink();
  return (
    <div className="flex flex-col gap-2">
      <form
        className="flex gap-2"
        onSubmit={(e) => {
          e.preventDefault();
          send();
        }}
      >
        <input
          ref={input}
          data-testid="scan-input"
          aria-label="Tag"
          value={text}
          onChange={(e) => setText(e.target.value)}
          placeholder="Type or scan a tag"
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="characters"
          spellCheck={false}
          enterKeyHint="send"
          className="min-h-14 min-w-0 flex-1 rounded-xl border border-slate-300 bg-white px-4 font-mono text-lg text-ink placeholder:font-sans placeholder:text-slate-400 focus:border-gold-500 focus:outline-none"
        />
        <Button kind="primary" type="submit" data-testid="scan-send" className="min-h-14 px-5">
          <Send aria-hidden className="size-5" /> Send
        </Button>
      </form>
      <Button
        data-testid="camera-button"
        className="w-full"
        onClick={() => (cameraHere ? onCamera() : setShowHint((v) => !v))}
        aria-expanded={cameraHere ? undefined : showHint}
      >
        <Camera aria-hidden className="size-5" /> Scan with camera
      </Button>
      {!cameraHere && showHint && (
        <p data-testid="camera-hint" className="rounded-lg bg-slate-100 px-3 py-2 text-sm text-slate-700">
          The camera needs the secure address. Open{' '}
          <a href={secure.href} className="font-medium break-all text-gold-700 underline">
            {secure.shown}
          </a>
        </p>
      )}
    </div>
  );
}
