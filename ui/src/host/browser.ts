import { unwrapReply } from './reply';
import type { AppInfo, EventHandler, Transport, Unlisten } from './types';

/** Percent-encodes each segment of a relative path, keeping its slashes. */
export function encodePath(rel: string): string {
  return rel.split('/').map(encodeURIComponent).join('/');
}

/** Where this tab keeps the per-run key (per origin, so per port, and per tab). */
export const KEY_STORAGE_NAME = 'orvenil.bridgeKey';
/** The header every call carries the key in. */
export const KEY_HEADER = 'X-Orvenil-Key';
/** The WebSocket protocol the bridge picks; the key goes in a second one beside it. */
export const EVENTS_PROTOCOL = 'orvenil';
export const KEY_PROTOCOL_PREFIX = 'orvenil-key.';

let claimedKey: string | null = null;

/**
 * The per-run key of browser mode. The ready URL carries it in the fragment
 * (`http://127.0.0.1:<port>/#key=<secret>`), which no browser sends to any server: at start
 * the page moves it to this tab's session storage and takes it out of the address bar, before
 * the hash router reads the address. A reload finds it in session storage. Never a cookie:
 * cookies ignore ports, so every other service on 127.0.0.1 would receive it.
 */
export function claimKey(win: Window | undefined = globalThis.window): string | null {
  if (!win) return claimedKey;
  const match = /^#key=([0-9A-Za-z_-]+)$/.exec(win.location?.hash ?? '');
  if (match) {
    claimedKey = match[1]!;
    try {
      win.sessionStorage.setItem(KEY_STORAGE_NAME, claimedKey);
    } catch {
      // Storage turned off: the key lives as long as this page does.
    }
    const { pathname, search } = win.location;
    win.history.replaceState(win.history.state, '', pathname + search);
    return claimedKey;
  }
  if (claimedKey) return claimedKey;
  try {
    return win.sessionStorage.getItem(KEY_STORAGE_NAME);
  } catch {
    return null;
  }
}

export interface BrowserTransportOptions {
  /** Origin of the back end; the page's own origin by default. */
  baseUrl?: string;
  fetch?: typeof fetch;
  WebSocket?: typeof WebSocket;
  /** Where downloads and prompts go; the page's window by default. */
  window?: Window;
  /** The per-run key; what claimKey() finds by default. */
  key?: string | null;
}

/**
 * The browser-mode transport: commands as `POST /ipc/<name>`, back-end events over the
 * `/events` WebSocket. The key travels in the `X-Orvenil-Key` header of every call, in the
 * WebSocket protocol list of the event stream (a browser cannot set headers there), and in
 * the `key` query parameter of photo addresses (an <img> cannot send headers either).
 */
export function createBrowserTransport(options: BrowserTransportOptions = {}): Transport {
  const doFetch = options.fetch ?? globalThis.fetch.bind(globalThis);
  const base = options.baseUrl ?? '';
  const key = options.key !== undefined ? options.key : claimKey(options.window ?? globalThis.window);
  const listeners = new Map<string, Set<EventHandler>>();
  let socket: WebSocket | null = null;
  let retryMs = 500;

  async function post(path: string, body: unknown): Promise<unknown> {
    let res: Response;
    try {
      res = await doFetch(`${base}${path}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', ...(key ? { [KEY_HEADER]: key } : {}) },
        credentials: 'omit',
        body: JSON.stringify(body ?? {}),
      });
    } catch (e) {
      throw `The back end cannot be reached: ${e instanceof Error ? e.message : String(e)}`;
    }
    if (!res.ok) {
      const text = (await res.text().catch(() => '')).trim();
      throw `The back end refused the call (${res.status}${text ? `: ${text}` : ''})`;
    }
    return unwrapReply(await res.json());
  }

  function connectEvents(): void {
    const WS = options.WebSocket ?? globalThis.WebSocket;
    if (socket || !WS) return;
    const origin = base || globalThis.location.origin;
    const url = origin.replace(/^http/, 'ws') + '/events';
    // The bridge picks `orvenil` and echoes only that; the key's protocol never comes back.
    const ws = key ? new WS(url, [EVENTS_PROTOCOL, KEY_PROTOCOL_PREFIX + key]) : new WS(url);
    socket = ws;
    ws.onopen = () => {
      retryMs = 500;
    };
    ws.onmessage = (msg: MessageEvent) => {
      let parsed: { event?: unknown; payload?: unknown };
      try {
        parsed = JSON.parse(String(msg.data));
      } catch {
        return;
      }
      if (typeof parsed.event !== 'string') return;
      for (const handler of listeners.get(parsed.event) ?? []) {
        try {
          handler(parsed.payload);
        } catch (e) {
          console.error('[host] event handler failed:', e);
        }
      }
    };
    ws.onclose = () => {
      socket = null;
      if (listeners.size === 0) return;
      setTimeout(connectEvents, retryMs);
      retryMs = Math.min(retryMs * 2, 10_000);
    };
  }

  return {
    kind: 'browser',
    invoke: (name, args) => post(`/ipc/${encodeURIComponent(name)}`, args),
    listen(event, handler): Unlisten {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(handler);
      connectEvents();
      return () => {
        set.delete(handler);
        if (set.size === 0) listeners.delete(event);
      };
    },

    // A browser tab has no splash window and cannot show or hide itself.
    showMainWindow: async () => {},
    splashExists: async () => false,
    closeSplash: async () => {},
    hideSplash: async () => {},
    appInfo: async () => (await post('/shell/app_info', {})) as AppInfo,

    message: async (text) => {
      (options.window ?? window).alert(text);
    },
    confirm: async (text) => (options.window ?? window).confirm(text),
    // Saving becomes a download in the browser: there is no path to hand back.
    saveDialog: async () => null,
    openDialog: async () => null,
    photoUrl: (rel) => `${base}/photos/${encodePath(rel)}${key ? `?key=${encodeURIComponent(key)}` : ''}`,
    openUrl: async (url) => {
      (options.window ?? window).open(url, '_blank', 'noopener,noreferrer');
    },
  };
}
