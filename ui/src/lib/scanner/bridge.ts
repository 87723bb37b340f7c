import type { Guard } from '../../shell/navigationGuard';
import type { AttachTarget } from '../phoneScanner';
import { createStore } from '../store';
import { loggedBarcode } from './codes';
import { scannerContext } from './context';
import { noPairingInfo, pairingInfoOf, pairingPayload, peerHost, type PairingPayload } from './pairing';
import { routeRequest, switchMode } from './routing';
import type { LogEntry, PageName, PairingInfo, PairRequest, PhoneRequest, RequestHandler, ScannerContext } from './types';

export const LOG_SIZE = 20;
const LOG_PREFIX = 'Phone scanner:';

/** What the bridge needs from the rest of the front end (all of it replaceable in tests). */
export interface BridgeDeps {
  invoke: (name: string, args: Record<string, unknown>) => Promise<unknown>;
  listen: (event: string, handler: (payload: unknown) => void) => () => void;
  /** The session token, or nothing when signed out. */
  token: () => string | null;
  onTokenChange: (listener: () => void) => () => void;
  attachTarget: () => AttachTarget | null;
  onAttachTargetChange: (listener: () => void) => () => void;
  /** The unsaved-work guard of the open screen. */
  guard: () => Guard | null;
  /** Told how many phones are connected. */
  connectedPhones: (count: number) => void;
  now: () => Date;
  log: Pick<Console, 'error'>;
}

/** What the settings section and the pairing prompt draw. */
export interface BridgeView {
  peers: string[];
  log: LogEntry[];
  pending: PairRequest[];
  pairing: PairingInfo;
  payload: PairingPayload;
  context: ScannerContext | null;
  /** Device names of the phones allowed in this run, by their address. */
  allowed: Record<string, string>;
}

export type Navigator = (path: string) => unknown;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function requestOf(payload: unknown): PhoneRequest {
  const p = payload && typeof payload === 'object' ? (payload as Record<string, unknown>) : {};
  return { id: p.id, action: text(p.action), data: p.data, peer: text(p.peer) };
}

function pairRequestOf(payload: unknown): PairRequest | null {
  const p = payload && typeof payload === 'object' ? (payload as Record<string, unknown>) : {};
  const id = text(p.id);
  if (!id) return null;
  return { id, deviceId: text(p.deviceId), deviceName: text(p.deviceName) || 'Phone', peer: text(p.peer) };
}

/**
 * The desktop side of the phone scanner: follows the scanner server's events, tells the phones
 * what the desktop is ready for, hands each request to the screen that is open and sends the
 * answer back. One per front end, started once.
 */
export function createScannerBridge(deps: BridgeDeps) {
  const handlers = new Map<PageName, RequestHandler>();
  let active: PageName | null = null;
  let navigator: Navigator | null = null;
  let lastPublished: string | null = null;
  let started = false;
  const view = createStore<BridgeView>({
    peers: [],
    log: [],
    pending: [],
    pairing: noPairingInfo(),
    payload: pairingPayload(noPairingInfo()),
    context: null,
    allowed: {},
  });
  const change = (partial: Partial<BridgeView>) => view.set({ ...view.get(), ...partial });

  /** A command with the session's token when there is one (signed out, the locked answers apply). */
  const call = (name: string, args: Record<string, unknown> = {}) => {
    const token = deps.token();
    return deps.invoke(name, token ? { ...args, token } : args);
  };

  const context = (): ScannerContext =>
    scannerContext({ signedIn: !!deps.token(), page: active, attachTarget: deps.attachTarget() });

  async function publish(forced = false): Promise<void> {
    const next = context();
    const textOf = JSON.stringify(next);
    if (!forced && textOf === lastPublished) return;
    lastPublished = textOf;
    change({ context: next });
    try {
      await call('mobile_set_context', { context: next });
    } catch (error) {
      deps.log.error(`${LOG_PREFIX} could not publish the scanner context`, error);
    }
  }

  async function readPairingInfo(): Promise<PairingInfo> {
    let next: PairingInfo;
    try {
      next = pairingInfoOf(await call('get_mobile_pairing_info'));
    } catch {
      next = { ...view.get().pairing, hosts: [], detected: false };
    }
    setPairingInfo(next);
    return next;
  }

  function setPairingInfo(next: PairingInfo) {
    const before = view.get();
    if (JSON.stringify(before.pairing) === JSON.stringify(next)) return;
    const payload = pairingPayload(next);
    change({ pairing: next, payload: JSON.stringify(payload) === JSON.stringify(before.payload) ? before.payload : payload });
  }

  async function handle(payload: unknown) {
    const request = requestOf(payload);
    const answer = await routeRequest(request, {
      context: context(),
      handler: active ? handlers.get(active) : undefined,
      switchMode: (mode, choice) => switchMode(mode, choice, { activePage: active, navigator, guard: deps.guard() }),
    });
    const entry: LogEntry = {
      at: deps.now().toISOString(),
      action: request.action,
      barcode: loggedBarcode(request),
      peer: request.peer ?? '',
      result: answer,
    };
    change({ log: [entry, ...view.get().log].slice(0, LOG_SIZE) });
    if (typeof request.id === 'string' && request.id) {
      try {
        await call('mobile_respond', { requestId: request.id, result: answer });
      } catch (error) {
        deps.log.error(`${LOG_PREFIX} could not answer the phone`, error);
      }
    }
    return answer;
  }

  const setPeers = (peers: string[]) => {
    change({ peers });
    deps.connectedPhones(peers.length);
  };

  const events: [string, (payload: unknown) => void][] = [
    ['mobile-request', (p) => void handle(p)],
    [
      'mobile-device-connected',
      (p) => {
        const peer = text((p as { peer?: unknown } | null)?.peer);
        if (!view.get().peers.includes(peer)) setPeers([...view.get().peers, peer]);
        void publish(true);
      },
    ],
    [
      'mobile-device-disconnected',
      (p) => {
        const peer = text((p as { peer?: unknown } | null)?.peer);
        setPeers(view.get().peers.filter((x) => x !== peer));
      },
    ],
    [
      'mobile-pair-request',
      (p) => {
        const asked = pairRequestOf(p);
        if (asked) change({ pending: [...view.get().pending.filter((x) => x.id !== asked.id), asked] });
      },
    ],
    [
      'mobile-pair-closed',
      (p) => {
        const id = text((p as { id?: unknown } | null)?.id);
        change({ pending: view.get().pending.filter((x) => x.id !== id) });
      },
    ],
  ];

  return {
    view,

    /** Follows the server's events and the session; reads the pairing info and publishes. Once. */
    start() {
      if (started) return;
      started = true;
      for (const [event, fn] of events) {
        try {
          deps.listen(event, fn);
        } catch (error) {
          deps.log.error(`${LOG_PREFIX} could not listen to ${event}`, error);
        }
      }
      let token = deps.token();
      deps.onTokenChange(() => {
        if (deps.token() === token) return;
        token = deps.token();
        void readPairingInfo();
        void publish(true);
      });
      let target = JSON.stringify(deps.attachTarget());
      deps.onAttachTargetChange(() => {
        const now = JSON.stringify(deps.attachTarget());
        if (now === target) return;
        target = now;
        void publish();
      });
      void readPairingInfo();
      void publish(true);
    },

    /** A screen answers the phones while it is open; the answer takes its handler back. */
    registerPage(name: PageName, handler: RequestHandler): () => void {
      handlers.set(name, handler);
      active = name;
      void publish();
      return () => {
        if (handlers.get(name) !== handler) return;
        handlers.delete(name);
        if (active === name) active = null;
        void publish();
      };
    },

    publish,
    /** The frame's way of switching screens; null while there is none. */
    setNavigator(next: Navigator | null) {
      navigator = next;
    },
    /** The desktop's answer to a phone asking to pair. */
    async answerPairing(id: string, allow: boolean) {
      const asked = view.get().pending.find((p) => p.id === id);
      const allowed = allow && asked ? { ...view.get().allowed, [peerHost(asked.peer)]: asked.deviceName } : view.get().allowed;
      change({ pending: view.get().pending.filter((p) => p.id !== id), allowed });
      try {
        await call('mobile_approve', { requestId: id, allow });
      } catch (error) {
        deps.log.error(`${LOG_PREFIX} could not answer the pairing`, error);
      }
    },
    readPairingInfo,
    /** New pairing info from the back end (a new pairing code). */
    setPairingInfo: (answer: unknown) => setPairingInfo(pairingInfoOf(answer)),
    /** Sends a message to every connected phone; failures do not matter. */
    broadcast(message: unknown) {
      call('mobile_broadcast', { message }).catch(() => {});
    },
    /** Answers one phone request (the "mobile-request" event). */
    handle,
    /** A command with the session's token (for the settings section). */
    call,
  };
}

export type ScannerBridge = ReturnType<typeof createScannerBridge>;
