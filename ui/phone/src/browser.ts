/** The browser's side of the phone page: what PhoneApp gets to reach storage, network and timers. */

import type { SocketLike } from './logic/connection';
import { randomId } from './logic/pairing';
import type { AppDeps } from './logic/phoneApp';

function openBrowserSocket(url: string): SocketLike {
  const ws = new WebSocket(url);
  const socket: SocketLike = {
    onopen: null,
    onmessage: null,
    onclose: null,
    onerror: null,
    send: (data) => ws.send(data),
    close: (code, reason) => ws.close(code, reason),
  };
  ws.onopen = () => socket.onopen?.();
  ws.onmessage = (event) => socket.onmessage?.({ data: event.data });
  ws.onclose = (event) => socket.onclose?.({ code: event.code, reason: event.reason });
  ws.onerror = () => socket.onerror?.();
  return socket;
}

/** Private browsing on some phones refuses storage: the page still works, it only forgets. */
function safeStorage(): AppDeps['storage'] {
  const memory = new Map<string, string>();
  return {
    getItem: (key) => {
      try {
        return window.localStorage.getItem(key);
      } catch {
        return memory.get(key) ?? null;
      }
    },
    setItem: (key, value) => {
      try {
        window.localStorage.setItem(key, value);
      } catch {
        memory.set(key, value);
      }
    },
    removeItem: (key) => {
      try {
        window.localStorage.removeItem(key);
      } catch {
        memory.delete(key);
      }
    },
  };
}

export function browserDeps(): AppDeps {
  return {
    storage: safeStorage(),
    fetch: (url, init) => window.fetch(url, { ...init, cache: 'no-store' }),
    openSocket: openBrowserSocket,
    clock: {
      setTimeout: (fn, ms) => window.setTimeout(fn, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
    },
    now: () => new Date(),
    location: window.location,
    replaceUrl: (url) => window.history.replaceState(null, '', url),
    vibrate: (pattern) => {
      try {
        navigator.vibrate?.(pattern);
      } catch {
        // not supported here
      }
    },
    newId: () => randomId(window.crypto),
    userAgent: navigator.userAgent,
  };
}
