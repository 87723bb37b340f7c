import { useSyncExternalStore } from 'react';
import type { PhoneApp } from '../logic/phoneApp';
import { ConnectedScreen } from './ConnectedScreen';
import { PairingScreen } from './PairingScreen';
import { Spinner } from './parts';

export function App({ app }: { app: PhoneApp }) {
  const state = useSyncExternalStore(app.subscribe, app.getState);
  return (
    <div className="mx-auto flex min-h-full w-full max-w-xl flex-col px-4 pt-[max(1rem,env(safe-area-inset-top))] pb-[max(1rem,env(safe-area-inset-bottom))]">
      {state.screen === 'starting' && (
        <div className="flex flex-1 flex-col items-center justify-center gap-3 text-slate-600" data-testid="starting">
          <Spinner className="size-8 text-gold-600" />
          <p className="text-lg">Connecting to the desktop…</p>
        </div>
      )}
      {state.screen === 'pairing' && <PairingScreen app={app} state={state} />}
      {state.screen === 'connected' && <ConnectedScreen app={app} state={state} />}
    </div>
  );
}
