/**
 * The phone's WebSocket to the desktop: connects, keeps itself alive with PING, reconnects with
 * backoff, and pairs every REQUEST with its RESPONSE (or answers it locally when none comes).
 * Written against an injected socket and clock so it runs without a browser.
 */

import { LOCAL_ANSWERS, normalizeAnswer, type Answer } from './answers';

export interface SocketLike {
  send(data: string): void;
  close(code?: number, reason?: string): void;
  onopen: (() => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onclose: ((event: { code: number; reason: string }) => void) | null;
  onerror: (() => void) | null;
}

export interface Clock {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export type ConnectionState = 'connecting' | 'open' | 'reconnecting' | 'refused' | 'stopped';

export interface ConnectionOptions {
  url: string;
  openSocket: (url: string) => SocketLike;
  clock: Clock;
  newId: () => string;
  /**
   * Asked when a connection failed before it opened (the browser does not say why): false when
   * the desktop no longer takes this phone's code, null when it cannot tell.
   */
  checkCode: () => Promise<boolean | null>;
  onState: (state: ConnectionState, retryInMs: number | null) => void;
  /** Every desktop message other than PONG and RESPONSE: HELLO, CONTEXT, broadcasts. */
  onMessage: (message: Record<string, unknown>) => void;
}

export const TIMINGS = {
  requestTimeoutMs: 15_000,
  pingEveryMs: 20_000,
  /** No message at all this long after a PING: the connection is dead even if the socket says open. */
  silenceAfterPingMs: 10_000,
  firstRetryMs: 1_000,
  maxRetryMs: 10_000,
} as const;

/** The desktop closes a phone's socket with this code when its pairing code was replaced. */
export const CLOSE_CODE_REPLACED = 4001;

/** The wait before reconnect attempt `failures` (1 for the first): 1 s, 2 s, 4 s, 8 s, then 10 s. */
export const retryDelay = (failures: number): number =>
  Math.min(TIMINGS.firstRetryMs * 2 ** Math.max(0, failures - 1), TIMINGS.maxRetryMs);

interface Pending {
  resolve: (answer: Answer) => void;
  timer: unknown;
}

export class PhoneConnection {
  private stateNow: ConnectionState = 'stopped';
  private socket: SocketLike | null = null;
  private opened = false;
  private failures = 0;
  private retryTimer: unknown = null;
  private pingTimer: unknown = null;
  private silenceTimer: unknown = null;
  private readonly pending = new Map<string, Pending>();

  constructor(private readonly o: ConnectionOptions) {}

  get state(): ConnectionState {
    return this.stateNow;
  }

  start(): void {
    if (this.stateNow !== 'stopped' && this.stateNow !== 'refused') return;
    this.failures = 0;
    this.connect('connecting');
  }

  stop(): void {
    this.clearRetry();
    this.setState('stopped', null);
    this.dropSocket();
  }

  /** Try at once instead of waiting out the backoff (the page became visible, the network came back). */
  retryNow(): void {
    if (this.stateNow !== 'reconnecting' || this.socket) return;
    this.clearRetry();
    this.connect('reconnecting');
  }

  /** Checks an open connection is still alive (a phone that slept may hold a dead socket). */
  checkAlive(): void {
    if (this.stateNow === 'open') this.sendPing();
  }

  /** Sends one request; always resolves, with the desktop's answer or a local failure. */
  request(action: string, data: unknown): Promise<Answer> {
    const socket = this.socket;
    if (this.stateNow !== 'open' || !socket) return Promise.resolve({ ...LOCAL_ANSWERS.offline });
    const id = this.o.newId();
    return new Promise<Answer>((resolve) => {
      const timer = this.o.clock.setTimeout(() => {
        this.pending.delete(id);
        resolve({ ...LOCAL_ANSWERS.dropped });
      }, TIMINGS.requestTimeoutMs);
      this.pending.set(id, { resolve, timer });
      try {
        socket.send(JSON.stringify({ event: 'REQUEST', id, action, data }));
      } catch {
        this.settle(id, { ...LOCAL_ANSWERS.dropped });
      }
    });
  }

  private connect(state: 'connecting' | 'reconnecting'): void {
    this.setState(state, null);
    this.opened = false;
    let socket: SocketLike;
    try {
      socket = this.o.openSocket(this.o.url);
    } catch {
      this.scheduleRetry();
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      if (socket !== this.socket) return;
      this.opened = true;
      this.failures = 0;
      this.setState('open', null);
      this.schedulePing();
    };
    socket.onmessage = (event) => {
      if (socket === this.socket) this.received(event.data);
    };
    socket.onclose = (event) => {
      if (socket === this.socket) this.closed(event.code);
    };
    socket.onerror = () => {};
  }

  private received(data: unknown): void {
    this.clearTimer('silenceTimer');
    if (typeof data !== 'string') return;
    let message: unknown;
    try {
      message = JSON.parse(data);
    } catch {
      return;
    }
    if (!message || typeof message !== 'object' || Array.isArray(message)) return;
    const m = message as Record<string, unknown>;
    if (m.event === 'PONG') return;
    if (m.event === 'RESPONSE') {
      if (typeof m.id === 'string') this.settle(m.id, normalizeAnswer(m.result));
      return;
    }
    this.o.onMessage(m);
  }

  private closed(code: number): void {
    const wasOpen = this.opened;
    this.dropSocket();
    if (this.stateNow === 'stopped') return;
    if (code === CLOSE_CODE_REPLACED) {
      this.setState('refused', null);
      return;
    }
    if (wasOpen) {
      this.scheduleRetry();
      return;
    }
    // Never opened: a wrong code looks the same as an unreachable desktop, so ask.
    this.setState('reconnecting', null);
    void this.o.checkCode().then(
      (ok) => this.afterCheck(ok),
      () => this.afterCheck(null),
    );
  }

  private afterCheck(ok: boolean | null): void {
    if (this.stateNow !== 'reconnecting' || this.socket || this.retryTimer !== null) return;
    if (ok === false) this.setState('refused', null);
    else this.scheduleRetry();
  }

  private scheduleRetry(): void {
    this.failures += 1;
    const delay = retryDelay(this.failures);
    this.setState('reconnecting', delay);
    this.retryTimer = this.o.clock.setTimeout(() => {
      this.retryTimer = null;
      this.connect('reconnecting');
    }, delay);
  }

  private schedulePing(): void {
    this.clearTimer('pingTimer');
    this.pingTimer = this.o.clock.setTimeout(() => {
      this.pingTimer = null;
      this.sendPing();
    }, TIMINGS.pingEveryMs);
  }

  private sendPing(): void {
    const socket = this.socket;
    if (!socket) return;
    try {
      socket.send(JSON.stringify({ event: 'PING' }));
    } catch {
      this.closed(1006);
      return;
    }
    if (this.silenceTimer === null) {
      this.silenceTimer = this.o.clock.setTimeout(() => {
        this.silenceTimer = null;
        // The browser may take minutes to notice a dead socket: let it go now.
        if (this.socket === socket) this.closed(1006);
      }, TIMINGS.silenceAfterPingMs);
    }
    this.schedulePing();
  }

  /** Forgets the current socket (closing it) and answers every request still waiting on it. */
  private dropSocket(): void {
    const socket = this.socket;
    this.socket = null;
    this.opened = false;
    this.clearTimer('pingTimer');
    this.clearTimer('silenceTimer');
    if (socket) {
      socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
      try {
        socket.close();
      } catch {
        // already closed
      }
    }
    for (const id of [...this.pending.keys()]) this.settle(id, { ...LOCAL_ANSWERS.dropped });
  }

  private settle(id: string, answer: Answer): void {
    const p = this.pending.get(id);
    if (!p) return;
    this.pending.delete(id);
    this.o.clock.clearTimeout(p.timer);
    p.resolve(answer);
  }

  private clearRetry(): void {
    if (this.retryTimer !== null) this.o.clock.clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }

  private clearTimer(name: 'pingTimer' | 'silenceTimer'): void {
    if (this[name] !== null) this.o.clock.clearTimeout(this[name]);
    this[name] = null;
  }

  private setState(state: ConnectionState, retryInMs: number | null): void {
    this.stateNow = state;
    this.o.onState(state, retryInMs);
  }
}

/** The desktop's WebSocket address for this page's own origin. */
export function socketUrl(location: { protocol: string; host: string }, code: string): string {
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  // The server compares the code as written, so it goes unescaped (it is letters and digits only).
  return `${scheme}//${location.host}/ws?token=${code}`;
}
