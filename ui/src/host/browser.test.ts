import { describe, expect, it } from 'vitest';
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

describe('browser transport', () => {
  it('posts the arguments to /ipc/<name> and resolves with the value', async () => {
    const f = fakeFetch(() => Response.json({ ok: true, value: 'Hello, Asha!' }));
    const t = createBrowserTransport({ fetch: f.fn, baseUrl: 'http://127.0.0.1:4000' });
    await expect(t.invoke('greet', { name: 'Asha' })).resolves.toBe('Hello, Asha!');
    expect(f.calls).toHaveLength(1);
    expect(f.calls[0]!.url).toBe('http://127.0.0.1:4000/ipc/greet');
    expect(f.calls[0]!.init.method).toBe('POST');
    expect(JSON.parse(String(f.calls[0]!.init.body))).toEqual({ name: 'Asha' });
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
