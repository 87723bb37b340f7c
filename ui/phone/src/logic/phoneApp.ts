/**
 * The phone page's state and actions, apart from React and the browser: pairing, the connection,
 * what the desktop says it is ready for, the answers to scans, the registry form and the mode
 * switch. The browser's pieces (storage, fetch, WebSocket, timers, vibration) come in as `AppDeps`.
 */

import { askToPair, ping, type FetchLike } from './api';
import { clockTime, foundItem, presentAnswer, type Answer, type FoundItem } from './answers';
import { PhoneConnection, socketUrl, type Clock, type ConnectionState, type SocketLike } from './connection';
import { ModeSwitcher, type Mode, type SwitchState } from './modeSwitch';
import {
  CODE_CHANGED,
  cleanDeviceName,
  defaultDeviceName,
  readPairFragment,
  startPlan,
  STORAGE_KEYS,
  withoutFragment,
} from './pairing';
import type { FieldName } from './registryForm';
import { sameTag } from './registryForm';
import { RegistrySession, type RegistryState } from './registrySession';

export interface AppDeps {
  storage: { getItem(key: string): string | null; setItem(key: string, value: string): void; removeItem(key: string): void };
  fetch: FetchLike;
  openSocket: (url: string) => SocketLike;
  clock: Clock;
  now: () => Date;
  location: { protocol: string; host: string; hostname: string; port: string; hash: string; href: string };
  replaceUrl: (url: string) => void;
  vibrate: (pattern: number[]) => void;
  newId: () => string;
  userAgent: string;
}

/** What the desktop says it is ready for (HELLO and CONTEXT). */
export interface ScannerContext {
  page: string;
  mode: 'idle' | 'billing' | 'registry';
  label: string;
  hint: string;
  attachTarget: { name: string } | null;
}

export interface HistoryEntry {
  id: string;
  barcode: string;
  /** hh:mm:ss of the scan. */
  at: string;
  /** Null while the desktop has not answered. */
  answer: Answer | null;
}

export const HISTORY_LENGTH = 20;

export interface PairingState {
  deviceName: string;
  waiting: boolean;
  /** The last refusal, or why pairing is shown (a changed code, a bad QR). */
  message: string | null;
}

export interface AppState {
  screen: 'starting' | 'pairing' | 'connected';
  desktopName: string;
  pairing: PairingState;
  connection: ConnectionState;
  /** When the next attempt to reconnect starts (ms since 1970), while waiting for one. */
  retryAt: number | null;
  context: ScannerContext | null;
  history: HistoryEntry[];
  registry: RegistryState | null;
  found: FoundItem | null;
  modeSwitch: SwitchState;
}

export function parseContext(raw: unknown): ScannerContext | null {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const o = raw as Record<string, unknown>;
  const mode = o.mode === 'billing' || o.mode === 'registry' ? o.mode : 'idle';
  const target = o.attachTarget && typeof o.attachTarget === 'object' ? (o.attachTarget as Record<string, unknown>) : null;
  return {
    page: typeof o.page === 'string' ? o.page : 'other',
    mode,
    label: typeof o.label === 'string' ? o.label : '',
    hint: typeof o.hint === 'string' ? o.hint : '',
    attachTarget: target ? { name: typeof target.name === 'string' ? target.name : '' } : null,
  };
}

/** The desktop is locked: nothing to scan until someone signs in there. */
export const isLocked = (context: ScannerContext | null): boolean => context?.page === 'login';

/**
 * Where the camera works. On plain HTTP the page cannot learn the secure port, so it takes the
 * scanner server's own rule: the secure port is the plain port + 1.
 */
export function secureAddress(location: Pick<AppDeps['location'], 'protocol' | 'hostname' | 'port'>): string {
  const plain = Number(location.port || (location.protocol === 'https:' ? 443 : 80));
  const host = location.hostname.includes(':') ? `[${location.hostname}]` : location.hostname;
  return `https://${host}:${plain + 1}/phone`;
}

export class PhoneApp {
  private s: AppState;
  private readonly listeners = new Set<() => void>();
  private connection: PhoneConnection | null = null;
  private code: string | null = null;
  private registry: RegistrySession | null = null;
  private pairAbort: AbortController | null = null;
  private readonly switcher: ModeSwitcher;

  constructor(private readonly d: AppDeps) {
    const name = d.storage.getItem(STORAGE_KEYS.name) ?? defaultDeviceName(d.userAgent);
    this.s = {
      screen: 'starting',
      desktopName: '',
      pairing: { deviceName: name, waiting: false, message: null },
      connection: 'stopped',
      retryAt: null,
      context: null,
      history: [],
      registry: null,
      found: null,
      modeSwitch: { phase: 'idle' },
    };
    this.switcher = new ModeSwitcher({ send: (a, data) => this.send(a, data), onChange: (modeSwitch) => this.set({ modeSwitch }) });
  }

  get state(): AppState {
    return this.s;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getState = (): AppState => this.s;

  async start(): Promise<void> {
    const fragment = readPairFragment(this.d.location.hash);
    if (fragment.kind !== 'none') this.d.replaceUrl(withoutFragment(this.d.location.href));
    const plan = startPlan(fragment, this.d.storage.getItem(STORAGE_KEYS.code));
    if (plan.next === 'pair') {
      this.showPairing(plan.notice);
      return;
    }
    if (plan.store) this.d.storage.setItem(STORAGE_KEYS.code, plan.code);
    const answer = await ping(this.d.fetch, plan.code);
    if (answer.reachable) this.set({ desktopName: answer.name });
    if (answer.reachable && !answer.tokenOk) {
      this.forgetCode();
      this.showPairing(CODE_CHANGED);
      return;
    }
    // Unreachable: connect anyway; the connection keeps trying and tells what it sees.
    this.connect(plan.code);
  }

  // ---- pairing ----

  setDeviceName(name: string): void {
    this.d.storage.setItem(STORAGE_KEYS.name, name);
    this.set({ pairing: { ...this.s.pairing, deviceName: name } });
  }

  async askToPair(): Promise<void> {
    if (this.s.pairing.waiting) return;
    let deviceId = this.d.storage.getItem(STORAGE_KEYS.device);
    if (!deviceId) {
      deviceId = this.d.newId();
      this.d.storage.setItem(STORAGE_KEYS.device, deviceId);
    }
    const deviceName = cleanDeviceName(this.s.pairing.deviceName) || defaultDeviceName(this.d.userAgent);
    const abort = new AbortController();
    this.pairAbort = abort;
    this.set({ pairing: { ...this.s.pairing, waiting: true, message: null } });
    const outcome = await askToPair(this.d.fetch, { deviceId, deviceName }, abort.signal);
    if (this.pairAbort !== abort) return;
    this.pairAbort = null;
    if (outcome.kind === 'approved') {
      this.d.storage.setItem(STORAGE_KEYS.code, outcome.code);
      this.set({ desktopName: outcome.name || this.s.desktopName, pairing: { ...this.s.pairing, waiting: false, message: null } });
      this.connect(outcome.code);
      return;
    }
    this.set({ pairing: { ...this.s.pairing, waiting: false, message: outcome.kind === 'refused' ? outcome.message : null } });
  }

  /** Stops waiting here; the desktop's prompt times out by itself. */
  cancelPairing(): void {
    const abort = this.pairAbort;
    this.pairAbort = null;
    abort?.abort();
    this.set({ pairing: { ...this.s.pairing, waiting: false } });
  }

  /** Lets the desktop go: this phone pairs again from the start. */
  unpair(): void {
    this.forgetCode();
    this.showPairing(null);
  }

  /**
   * The secure page, carrying this phone's code in its fragment: the secure address is another
   * origin with storage of its own, so without it the phone would have to pair again there.
   */
  secureLink(): { shown: string; href: string } {
    const shown = secureAddress(this.d.location);
    if (!this.code) return { shown, href: shown };
    const port = Number(this.d.location.port) || null;
    const payload = { app: 'orvenil', v: 1, h: [this.d.location.hostname], p: port, t: this.code };
    return { shown, href: `${shown}#pair=${encodeURIComponent(JSON.stringify(payload))}` };
  }

  // ---- the page's life ----

  /** The page became visible again, or the network came back. */
  wake(): void {
    this.connection?.retryNow();
    this.connection?.checkAlive();
  }

  // ---- scanning ----

  /** Sends a typed, pasted or camera-read tag; false when there was nothing to send. */
  scan(raw: string): boolean {
    const barcode = raw.trim();
    if (barcode === '' || this.s.screen !== 'connected') return false;
    const entry: HistoryEntry = { id: this.d.newId(), barcode, at: clockTime(this.d.now()), answer: null };
    this.set({ history: [entry, ...this.s.history].slice(0, HISTORY_LENGTH) });
    void this.send('scan', { barcode }).then((answer) => this.scanAnswered(entry.id, answer));
    return true;
  }

  private scanAnswered(id: string, answer: Answer): void {
    this.set({ history: this.s.history.map((e) => (e.id === id ? { ...e, answer } : e)) });
    const { vibration } = presentAnswer(answer);
    if (vibration.length > 0) this.d.vibrate(vibration);
    if (answer.ok && answer.code === 'registry_ready' && typeof answer.barcode === 'string') {
      this.openRegistry(answer.barcode, answer.details);
    } else if (answer.ok && answer.code === 'found') {
      this.closeRegistry();
      this.set({ found: foundItem(answer) });
    }
  }

  // ---- mode switch ----

  switchMode = (mode: Mode): Promise<void> => this.switcher.request(mode);
  chooseSwitchOption = (id: string): Promise<void> => this.switcher.choose(id);
  dismissSwitch = (): void => this.switcher.dismiss();

  // ---- registry form ----

  changeField = (field: FieldName, value: string): void => this.registry?.change(field, value);
  focusField = (field: FieldName | null): void => this.registry?.focus(field);
  saveItem = (): Promise<void> => this.registry?.save() ?? Promise.resolve();
  editItem = (): void => this.registry?.edit();
  cancelEdit = (): void => this.registry?.cancelEdit();
  saveChanges = (): Promise<void> => this.registry?.saveChanges() ?? Promise.resolve();
  closeForm = (): void => this.closeRegistry();
  closeFound = (): void => this.set({ found: null });

  private openRegistry(barcode: string, details: unknown): void {
    this.registry?.close();
    const session = new RegistrySession(barcode, details, {
      send: (a, data) => this.send(a, data),
      clock: this.d.clock,
      onChange: (registry) => {
        if (this.registry === session) this.set({ registry });
      },
    });
    this.registry = session;
    this.set({ registry: session.state, found: null });
  }

  private closeRegistry(): void {
    this.registry?.close();
    this.registry = null;
    if (this.s.registry) this.set({ registry: null });
  }

  // ---- the connection ----

  private send(action: string, data: unknown): Promise<Answer> {
    return this.connection ? this.connection.request(action, data) : this.connectionlessAnswer();
  }

  private connectionlessAnswer(): Promise<Answer> {
    return Promise.resolve({ ok: false, code: 'offline', message: 'Not connected to the desktop.' });
  }

  private connect(code: string): void {
    this.connection?.stop();
    this.code = code;
    const connection = new PhoneConnection({
      url: socketUrl(this.d.location, code),
      openSocket: this.d.openSocket,
      clock: this.d.clock,
      newId: this.d.newId,
      checkCode: async () => {
        const answer = await ping(this.d.fetch, code);
        return answer.reachable ? answer.tokenOk : null;
      },
      onState: (state, retryInMs) => {
        if (this.connection !== connection) return;
        this.set({ connection: state, retryAt: retryInMs === null ? null : this.d.now().getTime() + retryInMs });
        if (state === 'refused') {
          this.forgetCode();
          this.showPairing(CODE_CHANGED);
        }
      },
      onMessage: (m) => {
        if (this.connection === connection) this.received(m);
      },
    });
    this.connection = connection;
    this.set({ screen: 'connected' });
    connection.start();
  }

  private received(m: Record<string, unknown>): void {
    switch (m.event) {
      case 'HELLO':
      case 'CONTEXT': {
        const context = parseContext(m.context);
        if (context?.mode !== 'registry') {
          this.closeRegistry();
          if (this.s.found) this.set({ found: null });
        }
        this.set({ context });
        break;
      }
      case 'ROW_UPDATE':
        if (this.registry && sameTag(m.barcode, this.registry.state.barcode)) this.registry.rowUpdate(m.details);
        break;
      case 'ROW_SAVED':
        if (this.registry && sameTag(m.barcode, this.registry.state.barcode) && typeof m.sku === 'string') this.registry.rowSaved(m.sku);
        break;
      default:
        break;
    }
  }

  private forgetCode(): void {
    this.d.storage.removeItem(STORAGE_KEYS.code);
    this.code = null;
    const connection = this.connection;
    this.connection = null;
    connection?.stop();
    this.closeRegistry();
  }

  private showPairing(message: string | null): void {
    this.set({
      screen: 'pairing',
      connection: 'stopped',
      retryAt: null,
      context: null,
      history: [],
      found: null,
      modeSwitch: { phase: 'idle' },
      pairing: { ...this.s.pairing, waiting: false, message },
    });
    if (!this.s.desktopName) {
      void ping(this.d.fetch, null).then((a) => {
        if (a.reachable) this.set({ desktopName: a.name });
      });
    }
  }

  private set(change: Partial<AppState>): void {
    this.s = { ...this.s, ...change };
    for (const l of this.listeners) l();
  }
}
