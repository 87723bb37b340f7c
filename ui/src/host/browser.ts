import { unwrapReply } from './reply';
import type { AppInfo, EventHandler, Transport, Unlisten } from './types';

/** Percent-encodes each segment of a relative path, keeping its slashes. */
export function encodePath(rel: string): string {
  return rel.split('/').map(encodeURIComponent).join('/');
}

export interface BrowserTransportOptions {
  /** Origin of the back end; the page's own origin by default. */
  baseUrl?: string;
  fetch?: typeof fetch;
  WebSocket?: typeof WebSocket;
  /** Where downloads and prompts go; the page's window by default. */
  window?: Window;
}

/**
 * The browser-mode transport: commands as `POST /ipc/<name>`, back-end events over the
 * `/events` WebSocket. The secret travels in the cookie the ready URL set.
 */
export function createBrowserTransport(options: BrowserTransportOptions = {}): Transport {
  const doFetch = options.fetch ?? globalThis.fetch.bind(globalThis);
  const base = options.baseUrl ?? '';
  const listeners = new Map<string, Set<EventHandler>>();
  let socket: WebSocket | null = null;
  let retryMs = 500;

  async function post(path: string, body: unknown): Promise<unknown> {
    let res: Response;
    try {
      res = await doFetch(`${base}${path}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        credentials: 'same-origin',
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
    const ws = new WS(origin.replace(/^http/, 'ws') + '/events');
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
    photoUrl: (rel) => `${base}/photos/${encodePath(rel)}`,
    openUrl: async (url) => {
      (options.window ?? window).open(url, '_blank', 'noopener,noreferrer');
    },
  };
}
