import { invoke, listen } from '../../host';
import { navigationGuard } from '../../shell/navigationGuard';
import { sessionStore } from '../../shell/sessionStore';
import { phoneScanner } from '../phoneScanner';
import { createScannerBridge } from './bridge';
import { createRowBroadcaster } from './gridBroadcasts';

/** The front end's one scanner bridge. */
export const scannerBridge = createScannerBridge({
  invoke: (name, args) => invoke(name, args),
  listen: (event, handler) => listen(event, handler),
  token: () => sessionStore.get().token,
  onTokenChange: (listener) => sessionStore.subscribe(listener),
  attachTarget: () => phoneScanner.attachTarget(),
  onAttachTargetChange: (listener) => phoneScanner.state.subscribe(listener),
  guard: () => navigationGuard.current(),
  connectedPhones: (n) => phoneScanner.setConnectedPhones(n),
  now: () => new Date(),
  log: console,
});

/** The bulk grid's news for the phones, sent through the bridge. */
export const gridBroadcaster = createRowBroadcaster((message) => scannerBridge.broadcast(message));
