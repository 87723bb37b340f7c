import { CircleAlert, Monitor, ScanLine } from 'lucide-react';
import type { AppState, PhoneApp } from '../logic/phoneApp';
import { Button, Card, Mark, Spinner } from './parts';

export function PairingScreen({ app, state }: { app: PhoneApp; state: AppState }) {
  const { pairing, desktopName } = state;
  return (
    <main className="flex flex-1 flex-col justify-center gap-5 py-6" data-testid="pairing">
      <header className="flex items-center gap-3">
        <Mark>
          <ScanLine aria-hidden className="size-6" />
        </Mark>
        <div className="min-w-0">
          <h1 className="text-2xl font-semibold text-ink">Orvenil Scanner</h1>
          {desktopName && (
            <p className="flex items-center gap-1.5 truncate text-slate-600" data-testid="desktop-name">
              <Monitor aria-hidden className="size-4 shrink-0" /> {desktopName}
            </p>
          )}
        </div>
      </header>

      {pairing.message && !pairing.waiting && (
        <p role="alert" data-testid="pair-message" className="flex gap-2 rounded-xl border border-amber-200 bg-amber-50 p-3 text-amber-900">
          <CircleAlert aria-hidden className="mt-0.5 size-5 shrink-0" />
          <span>{pairing.message}</span>
        </p>
      )}

      <Card className="flex flex-col gap-4">
        {pairing.waiting ? (
          <div className="flex flex-col items-center gap-4 py-4 text-center" data-testid="pair-waiting" aria-live="polite">
            <Spinner className="size-8 text-gold-600" />
            <p className="text-lg font-semibold text-ink">Waiting for the desktop…</p>
            <p className="text-slate-600">Click Allow on the desktop.</p>
            <Button onClick={() => app.cancelPairing()} data-testid="pair-cancel" className="w-full">
              Cancel
            </Button>
          </div>
        ) : (
          <form
            className="flex flex-col gap-4"
            onSubmit={(e) => {
              e.preventDefault();
              void app.askToPair();
            }}
          >
            <p className="text-slate-600">Use this phone to scan tags for the desktop. Ask the desktop to let it in, or scan the QR code in Settings → Phone app.</p>
            <label className="flex flex-col gap-1.5">
              <span className="text-sm font-medium text-slate-700">Phone name</span>
              <input
                data-testid="pair-name"
                value={pairing.deviceName}
                onChange={(e) => app.setDeviceName(e.target.value)}
                maxLength={40}
                autoComplete="off"
                className="min-h-12 rounded-xl border border-slate-300 bg-white px-3 text-base text-ink focus:border-gold-500 focus:outline-none"
              />
            </label>
            <Button kind="primary" type="submit" data-testid="pair-ask" className="w-full">
              Ask the desktop
            </Button>
          </form>
        )}
      </Card>
    </main>
  );
}
