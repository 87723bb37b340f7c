import { describe, expect, it } from 'vitest';
import type { Guard } from '../../shell/navigationGuard';
import type { AttachTarget } from '../phoneScanner';
import { createStore } from '../store';
import { createScannerBridge, LOG_SIZE } from './bridge';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

interface FakeOptions {
  token?: string | null;
  failing?: Set<string>;
  unlistenable?: Set<string>;
  guard?: Guard | null;
}

/** A bridge over a fake back end: commands are recorded, events are fired by hand. */
function harness(o: FakeOptions = {}) {
  const calls: [string, Record<string, unknown>][] = [];
  const handlers = new Map<string, (payload: unknown) => void>();
  const errors: unknown[][] = [];
  const session = createStore<string | null>(o.token === undefined ? 'tok' : o.token);
  const target = createStore<AttachTarget | null>(null);
  const phones: number[] = [];
  let info: unknown = { app: 'orvenil', v: 1, h: ['192.168.1.20', '10.0.0.5'], p: 8080, t: 'ab12cd34' };
  const bridge = createScannerBridge({
    invoke: async (name, args) => {
      calls.push([name, args]);
      if (o.failing?.has(name)) throw 'refused';
      if (name === 'get_mobile_pairing_info') return info;
      return null;
    },
    listen: (event, handler) => {
      if (o.unlistenable?.has(event)) throw new Error('no events here');
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
    token: () => session.get(),
    onTokenChange: (l) => session.subscribe(l),
    attachTarget: () => target.get(),
    onAttachTargetChange: (l) => target.subscribe(l),
    guard: () => o.guard ?? null,
    connectedPhones: (n) => void phones.push(n),
    now: () => new Date('2026-03-01T10:00:00Z'),
    log: { error: (...args: unknown[]) => void errors.push(args) },
  });
  const fire = (event: string, payload: unknown) => handlers.get(event)!(payload);
  const named = (name: string) => calls.filter(([n]) => n === name).map(([, a]) => a);
  return { bridge, calls, named, fire, handlers, errors, session, target, phones, setInfo: (next: unknown) => (info = next) };
}

const contexts = (h: ReturnType<typeof harness>) => h.named('mobile_set_context').map((a) => (a.context as { page: string }).page);

describe('starting the bridge', () => {
  it('listens to the five events once, reads the pairing info and publishes', async () => {
    const h = harness();
    h.bridge.start();
    h.bridge.start();
    await flush();
    expect([...h.handlers.keys()].sort()).toEqual([
      'mobile-device-connected', 'mobile-device-disconnected', 'mobile-pair-closed', 'mobile-pair-request', 'mobile-request',
    ]);
    expect(h.named('get_mobile_pairing_info')).toEqual([{ token: 'tok' }]);
    expect(h.named('mobile_set_context')).toEqual([{ token: 'tok', context: expect.objectContaining({ page: 'other' }) }]);
  });

  it('an event it cannot listen to is logged and the others still work', async () => {
    const h = harness({ unlistenable: new Set(['mobile-pair-request']) });
    h.bridge.start();
    expect(h.handlers.has('mobile-request')).toBe(true);
    expect(h.errors.map((e) => e[0])).toEqual(['Phone scanner: could not listen to mobile-pair-request']);
  });

  it('signed out it says "locked" without a token, and tells again on sign-in and sign-out', async () => {
    const h = harness({ token: null });
    h.bridge.start();
    await flush();
    expect(h.named('mobile_set_context')).toEqual([{ context: expect.objectContaining({ page: 'login', mode: 'idle' }) }]);
    h.session.set('tok2');
    h.session.set('tok2'); // the same session: nothing new
    h.session.set(null);
    await flush();
    expect(contexts(h)).toEqual(['login', 'other', 'login']);
    expect(h.named('mobile_set_context')[1]!.token).toBe('tok2');
  });
});

describe('publishing the context', () => {
  it('only when its text changed, unless forced', async () => {
    const h = harness();
    h.bridge.start();
    const off = h.bridge.registerPage('billing', () => ({ ok: true, code: 'added', message: '' }));
    await h.bridge.publish();
    await h.bridge.publish(true);
    off();
    off(); // taken back twice: once counts
    await flush();
    expect(contexts(h)).toEqual(['other', 'billing', 'billing', 'other']);
  });

  it('an old handler taken back after a new one came changes nothing', async () => {
    const h = harness();
    h.bridge.start();
    const first = h.bridge.registerPage('billing', () => ({ ok: true, code: 'a', message: '' }));
    first();
    h.bridge.registerPage('billing', () => ({ ok: true, code: 'b', message: '' }));
    first();
    await flush();
    expect(contexts(h)).toEqual(['other', 'billing', 'other', 'billing']);
    expect(await h.bridge.handle({ id: 'r', action: 'scan', data: { barcode: 'T' } })).toMatchObject({ code: 'b' });
  });

  it('again when the attach target changes, and when a phone connects (forced)', async () => {
    const h = harness();
    h.bridge.start();
    h.bridge.registerPage('inventory', () => ({ ok: true, code: 'found', message: '' }));
    h.target.set({ id: 'itm_1', name: 'Gold Ring', sku: 'G-1' });
    h.target.set({ id: 'itm_1', name: 'Gold Ring', sku: 'G-1' }); // same target
    h.fire('mobile-device-connected', { peer: '192.168.1.7:5000' });
    await flush();
    const hints = h.named('mobile_set_context').map((a) => (a.context as { hint: string }).hint);
    expect(hints.slice(1)).toEqual([
      'Scan a new tag to add it to Bulk Inventory on the desktop.',
      'Scan the new tag for Gold Ring.',
      'Scan the new tag for Gold Ring.',
    ]);
  });

  it('a failed publish is logged', async () => {
    const h = harness({ failing: new Set(['mobile_set_context']) });
    h.bridge.start();
    await flush();
    expect(h.errors.map((e) => e[0])).toEqual(['Phone scanner: could not publish the scanner context']);
  });
});

describe('phone requests', () => {
  it('answers through mobile_respond when the request has an id, and logs 20 newest first', async () => {
    const h = harness();
    h.bridge.start();
    h.bridge.registerPage('billing', (r) => ({ ok: true, code: 'added', message: `Added ${(r.data as { barcode?: string }).barcode ?? '?'}` }));
    for (let i = 1; i <= LOG_SIZE + 2; i++) h.fire('mobile-request', { id: `r${i}`, action: 'scan', data: { barcode: `T${i}` }, peer: '10.0.0.9:4000' });
    h.fire('mobile-request', { action: 'scan', data: { q: 'no id' }, peer: '10.0.0.9:4000' });
    await flush();
    const log = h.bridge.view.get().log;
    expect(log).toHaveLength(LOG_SIZE);
    expect(log[0]).toEqual({
      at: '2026-03-01T10:00:00.000Z',
      action: 'scan',
      barcode: 'no id',
      peer: '10.0.0.9:4000',
      result: { ok: true, code: 'added', message: 'Added ?' },
    });
    expect(log.slice(1, 3).map((e) => e.barcode)).toEqual(['T22', 'T21']);
    expect(log[LOG_SIZE - 1]!.barcode).toBe('T4');
    const responds = h.named('mobile_respond');
    expect(responds).toHaveLength(LOG_SIZE + 2);
    expect(responds[0]).toEqual({ token: 'tok', requestId: 'r1', result: { ok: true, code: 'added', message: 'Added T1' } });
  });

  it('signed out: answered "logged_out" without a token', async () => {
    const h = harness({ token: null });
    h.bridge.start();
    h.bridge.registerPage('billing', () => ({ ok: true, code: 'added', message: '' }));
    h.fire('mobile-request', { id: 'r1', action: 'scan', data: { barcode: 'T1' }, peer: 'p' });
    await flush();
    expect(h.named('mobile_respond')).toEqual([
      { requestId: 'r1', result: { ok: false, code: 'logged_out', message: 'Log in on the desktop to start scanning.' } },
    ]);
  });

  it('a mode switch uses the navigator the frame set, after the guard', async () => {
    const ran: string[] = [];
    const guard: Guard = { pending: () => 'unsaved', labels: { save: 'S', draft: 'D', discard: 'X' }, run: async (c) => (ran.push(c), true) };
    const h = harness({ guard });
    h.bridge.start();
    h.bridge.registerPage('billing', () => ({ ok: true, code: 'added', message: '' }));
    const ask = () => h.bridge.handle({ id: 'r', action: 'switch_mode', data: { mode: 'registry', choice: 'discard' } });
    expect(await ask()).toMatchObject({ code: 'wrong_page' });
    const went: string[] = [];
    h.bridge.setNavigator((path) => went.push(path));
    expect(await ask()).toMatchObject({ ok: true, code: 'switched' });
    expect([went, ran]).toEqual([['/inventory'], ['discard']]);
  });

  it('a failed answer is logged', async () => {
    const h = harness({ failing: new Set(['mobile_respond']) });
    h.bridge.start();
    await h.bridge.handle({ id: 'r1', action: 'scan', data: {}, peer: 'p' });
    expect(h.errors.map((e) => e[0])).toEqual(['Phone scanner: could not answer the phone']);
  });
});

describe('phones and pairing', () => {
  it('keeps the connected phones and says how many', () => {
    const h = harness();
    h.bridge.start();
    h.fire('mobile-device-connected', { peer: 'a:1' });
    h.fire('mobile-device-connected', { peer: 'b:2' });
    h.fire('mobile-device-connected', { peer: 'a:1' });
    h.fire('mobile-device-disconnected', { peer: 'a:1' });
    expect([h.bridge.view.get().peers, h.phones]).toEqual([['b:2'], [1, 2, 1]]);
  });

  it('a pairing request with an id already waiting replaces it; a closed one goes', () => {
    const h = harness();
    h.bridge.start();
    h.fire('mobile-pair-request', { id: 'p1', deviceId: 'd1', deviceName: 'Android phone', peer: '192.168.1.7:5000' });
    h.fire('mobile-pair-request', { id: 'p2', deviceId: 'd2', deviceName: '', peer: '192.168.1.8:5000' });
    h.fire('mobile-pair-request', { id: 'p1', deviceId: 'd1', deviceName: 'Counter phone', peer: '192.168.1.7:5001' });
    h.fire('mobile-pair-request', { deviceId: 'no id' });
    expect(h.bridge.view.get().pending.map((p) => [p.id, p.deviceName])).toEqual([['p2', 'Phone'], ['p1', 'Counter phone']]);
    h.fire('mobile-pair-closed', { id: 'p2' });
    expect(h.bridge.view.get().pending.map((p) => p.id)).toEqual(['p1']);
  });

  it('answering takes the request away, tells the back end and remembers whom it let in', async () => {
    const h = harness();
    h.bridge.start();
    h.fire('mobile-pair-request', { id: 'p1', deviceId: 'd1', deviceName: 'Counter phone', peer: '192.168.1.7:5000' });
    h.fire('mobile-pair-request', { id: 'p2', deviceId: 'd2', deviceName: 'Stranger', peer: '192.168.1.9:5000' });
    await h.bridge.answerPairing('p1', true);
    await h.bridge.answerPairing('p2', false);
    expect(h.named('mobile_approve')).toEqual([
      { token: 'tok', requestId: 'p1', allow: true },
      { token: 'tok', requestId: 'p2', allow: false },
    ]);
    expect(h.bridge.view.get()).toMatchObject({ pending: [], allowed: { '192.168.1.7': 'Counter phone' } });
  });

  it('the pairing payload: ready with an address, kept when unchanged, not ready when the read fails', async () => {
    const h = harness();
    h.bridge.start();
    await flush();
    const first = h.bridge.view.get().payload;
    expect(first).toEqual({
      ready: true,
      qrPayload: '{"app":"orvenil","v":1,"h":["192.168.1.20","10.0.0.5"],"p":8080,"t":"ab12cd34"}',
    });
    await h.bridge.readPairingInfo();
    expect(h.bridge.view.get().payload).toBe(first);
    h.setInfo({ h: [], p: 8080, t: 'ab12cd34' });
    await h.bridge.readPairingInfo();
    expect(h.bridge.view.get().payload.ready).toBe(false);
    h.setInfo({ h: 'not a list', p: 'x' });
    await h.bridge.readPairingInfo();
    expect(h.bridge.view.get().pairing).toEqual({ hosts: [], port: 8080, code: '', detected: true });
  });

  it('a pairing info that cannot be read: no addresses, not detected', async () => {
    const h = harness({ failing: new Set(['get_mobile_pairing_info']) });
    h.bridge.start();
    await flush();
    expect(h.bridge.view.get().pairing).toMatchObject({ hosts: [], detected: false });
    expect(h.bridge.view.get().payload.ready).toBe(false);
  });

  it('broadcasts ignore failures', async () => {
    const h = harness({ failing: new Set(['mobile_broadcast']) });
    h.bridge.broadcast({ event: 'ROW_SAVED', barcode: 'T1', sku: 'G-1' });
    await flush();
    expect([h.named('mobile_broadcast'), h.errors]).toEqual([[{ token: 'tok', message: { event: 'ROW_SAVED', barcode: 'T1', sku: 'G-1' } }], []]);
  });
});

