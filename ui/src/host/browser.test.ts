import { describe, expect, it, vi } from 'vitest';
import { createBrowserTransport } from './browser';
import { unwrapReply } from './reply';

describe('unwrapReply', () => {
  it.each([
    [{ ok: true, value: 'Hello' }, 'Hello'],
    [{ ok: true, value: 0 }, 0],
    [{ ok: true, value: false }, false],
    [{ ok: true }, null],
    ['{"ok":true,"value":[1,2]}', [1, 2]],
  ])('passes on the value of %j', (reply, value) => {
    expect(unwrapReply(reply)).toEqual(value);
  });

  it.each([
    [{ ok: false, error: 'Unauthorized' }, 'Unauthorized'],
    [{ ok: false, error: 'command db_query missing required key paramsList' }, 'command db_query missing required key paramsList'],
    ['{"ok":false,"error":"VALIDATION_ERROR: x"}', 'VALIDATION_ERROR: x'],
  ])('rejects with the error text of %j unchanged', (reply, text) => {
    expect(() => unwrapReply(reply)).toThrow(text);
    try {
      unwrapReply(reply);
    } catch (e) {
      expect(e).toBe(text);
    }
  });

  it.each([[null], [42], ['not json'], [{ value: 1 }]])('refuses a malformed answer %j', (reply) => {
    expect(() => unwrapReply(reply)).toThrow(/Malformed answer/);
  });
});

type Call = { url: string; init: RequestInit };

function fakeFetch(respond: (call: Call) => Response) {
  const calls: Call[] = [];
  const fn = (async (url: string, init: RequestInit) => {
    const call = { url, init };
    calls.push(call);
    return respond(call);
  }) as unknown as typeof fetch;
  return { fn, calls };
}

const KEY = '0123456789abcdef'.repeat(4);

/** The parts of a window the key handling touches. */
function fakeWindow(href: string) {
  const url = new URL(href);
  const storage = new Map<string, string>();
  const replaced: string[] = [];
  const win = {
    location: { hash: url.hash, pathname: url.pathname, search: url.search, origin: url.origin },
    history: {
      state: null,
      replaceState: (_state: unknown, _unused: string, to: string) => {
        replaced.push(to);
        win.location.hash = '';
      },
    },
    sessionStorage: {
      getItem: (k: string) => storage.get(k) ?? null,
      setItem: (k: string, v: string) => void storage.set(k, v),
    },
  };
  return { win: win as unknown as Window, storage, replaced };
}

/** A fresh copy of the module: the claimed key is kept per page load. */
async function freshBrowserModule() {
  vi.resetModules();
  return await import('./browser');
}

describe('the per-run key', () => {
  it('moves #key= from the address to session storage and out of the address bar', async () => {
    const { claimKey, KEY_STORAGE_NAME } = await freshBrowserModule();
    const { win, storage, replaced } = fakeWindow(`http://127.0.0.1:4000/#key=${KEY}`);
    expect(claimKey(win)).toBe(KEY);
    expect(storage.get(KEY_STORAGE_NAME)).toBe(KEY);
    expect(replaced).toEqual(['/']);
    // Later calls (the transport's) find the same key without touching the address again.
    expect(claimKey(win)).toBe(KEY);
    expect(replaced).toHaveLength(1);
  });

  it('finds the key in session storage after a reload', async () => {
    const { claimKey, KEY_STORAGE_NAME } = await freshBrowserModule();
    const { win, storage, replaced } = fakeWindow('http://127.0.0.1:4000/#/dashboard');
    expect(claimKey(win)).toBeNull();
    storage.set(KEY_STORAGE_NAME, KEY);
    expect(claimKey(win)).toBe(KEY);
    expect(replaced).toEqual([]);
  });

  it('leaves other fragments alone and keeps the path and query', async () => {
    const { claimKey } = await freshBrowserModule();
    const route = fakeWindow('http://127.0.0.1:4000/#/inventory');
    expect(claimKey(route.win)).toBeNull();
    expect(route.replaced).toEqual([]);
    const odd = fakeWindow('http://127.0.0.1:4000/#key=<script>');
    expect(claimKey(odd.win)).toBeNull();
    const withQuery = fakeWindow(`http://127.0.0.1:4000/index.html?x=1#key=${KEY}`);
    expect(claimKey(withQuery.win)).toBe(KEY);
    expect(withQuery.replaced).toEqual(['/index.html?x=1']);
  });

  it('still works for this page when session storage is turned off', async () => {
    const { claimKey } = await freshBrowserModule();
    const { win } = fakeWindow(`http://127.0.0.1:4000/#key=${KEY}`);
    const broken = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    Object.assign(win.sessionStorage, { getItem: broken, setItem: broken });
    expect(claimKey(win)).toBe(KEY);
    expect(claimKey(win)).toBe(KEY);
  });

  it('is what the transport sends, from the address by default', async () => {
    const { createBrowserTransport: create } = await freshBrowserModule();
    const { win } = fakeWindow(`http://127.0.0.1:4000/#key=${KEY}`);
    const f = fakeFetch(() => Response.json({ ok: true, value: null }));
    await create({ fetch: f.fn, window: win }).invoke('setup_status', {});
    expect(new Headers(f.calls[0]!.init.headers).get('X-Orvenil-Key')).toBe(KEY);
  });
});

/** A WebSocket stand-in that records how it was opened. */
function fakeWebSocket() {
  const opened: { url: string; protocols: unknown }[] = [];
  class FakeSocket {
    onopen: (() => void) | null = null;
    onmessage: ((m: MessageEvent) => void) | null = null;
    onclose: (() => void) | null = null;
    constructor(url: string, protocols?: string | string[]) {
      opened.push({ url, protocols });
    }
  }
  return { WS: FakeSocket as unknown as typeof WebSocket, opened };
}

describe('browser transport', () => {
  it('posts the arguments to /ipc/<name> with the key and resolves with the value', async () => {
    const f = fakeFetch(() => Response.json({ ok: true, value: 'Hello, Asha!' }));
    const t = createBrowserTransport({ fetch: f.fn, baseUrl: 'http://127.0.0.1:4000', key: KEY });
    await expect(t.invoke('greet', { name: 'Asha' })).resolves.toBe('Hello, Asha!');
    expect(f.calls).toHaveLength(1);
    expect(f.calls[0]!.url).toBe('http://127.0.0.1:4000/ipc/greet');
    expect(f.calls[0]!.init.method).toBe('POST');
    expect(f.calls[0]!.init.credentials).toBe('omit');
    const headers = new Headers(f.calls[0]!.init.headers);
    expect(headers.get('X-Orvenil-Key')).toBe(KEY);
    expect(headers.get('Content-Type')).toBe('application/json');
    expect(JSON.parse(String(f.calls[0]!.init.body))).toEqual({ name: 'Asha' });
  });

  it('sends the key with the shell calls too', async () => {
    const f = fakeFetch(() => Response.json({ ok: true, value: { dataDir: '/d', version: '1', productName: 'P' } }));
    const t = createBrowserTransport({ fetch: f.fn, key: KEY });
    await expect(t.appInfo()).resolves.toEqual({ dataDir: '/d', version: '1', productName: 'P' });
    expect(f.calls[0]!.url).toBe('/shell/app_info');
    expect(new Headers(f.calls[0]!.init.headers).get('X-Orvenil-Key')).toBe(KEY);
  });

  it('opens the event stream with the key in the protocol list, never in the address', () => {
    const { WS, opened } = fakeWebSocket();
    const t = createBrowserTransport({ baseUrl: 'http://127.0.0.1:4000', WebSocket: WS, key: KEY });
    t.listen('backup-drive', () => {});
    expect(opened).toEqual([{ url: 'ws://127.0.0.1:4000/events', protocols: ['orvenil', `orvenil-key.${KEY}`] }]);
  });

  it('puts the key in photo addresses, which <img> loads without headers', () => {
    const t = createBrowserTransport({ baseUrl: 'http://127.0.0.1:4000', key: KEY });
    expect(t.photoUrl('items/ring 1.webp')).toBe(`http://127.0.0.1:4000/photos/items/ring%201.webp?key=${KEY}`);
  });

  it('sends no key it does not have', async () => {
    const f = fakeFetch(() => new Response('Unauthorized: missing or wrong key', { status: 401 }));
    const { WS, opened } = fakeWebSocket();
    const t = createBrowserTransport({ fetch: f.fn, baseUrl: 'http://127.0.0.1:4000', WebSocket: WS, key: null });
    await expect(t.invoke('greet', {})).rejects.toBe('The back end refused the call (401: Unauthorized: missing or wrong key)');
    expect(new Headers(f.calls[0]!.init.headers).has('X-Orvenil-Key')).toBe(false);
    t.listen('x', () => {});
    expect(opened[0]!.protocols).toBeUndefined();
    expect(t.photoUrl('items/a.webp')).toBe('http://127.0.0.1:4000/photos/items/a.webp');
  });

  it('rejects with the command error text unchanged', async () => {
    const f = fakeFetch(() => Response.json({ ok: false, error: 'Invalid file data: Invalid padding' }));
    const t = createBrowserTransport({ fetch: f.fn });
    await expect(t.invoke('save_binary_file', {})).rejects.toBe('Invalid file data: Invalid padding');
  });

  it('reports an HTTP refusal with its status', async () => {
    const f = fakeFetch(() => new Response('missing key', { status: 401 }));
    const t = createBrowserTransport({ fetch: f.fn });
    await expect(t.invoke('greet', { name: 'x' })).rejects.toBe('The back end refused the call (401: missing key)');
  });

  it('reports a back end that cannot be reached', async () => {
    const fn = (async () => {
      throw new TypeError('fetch failed');
    }) as unknown as typeof fetch;
    const t = createBrowserTransport({ fetch: fn });
    await expect(t.invoke('greet', {})).rejects.toBe('The back end cannot be reached: fetch failed');
  });

  it('escapes the command name in the path', async () => {
    const f = fakeFetch(() => Response.json({ ok: true, value: null }));
    const t = createBrowserTransport({ fetch: f.fn });
    await t.invoke('../shell/app_info', {});
    expect(f.calls[0]!.url).toBe('/ipc/..%2Fshell%2Fapp_info');
  });
});
