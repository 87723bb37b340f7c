import { beforeEach, describe, expect, it } from 'vitest';
import type { FetchLike } from './api';
import { VIBRATION } from './answers';
import { CLOSE_CODE_REPLACED } from './connection';
import { CODE_CHANGED, STORAGE_KEYS } from './pairing';
import { HISTORY_LENGTH, isLocked, parseContext, PhoneApp, secureAddress, type AppDeps } from './phoneApp';
import { UPDATE_DELAY_MS } from './registrySession';
import { FakeSocket, ManualClock } from './testDoubles';

const flush = async () => {
  for (let i = 0; i < 5; i++) await new Promise((r) => setTimeout(r, 0));
};

const CONTEXTS = {
  billing: { page: 'billing', mode: 'billing', label: 'Instant Billing', hint: 'Scan a tag to add the item to the bill on the desktop.', attachTarget: null },
  registry: { page: 'inventory', mode: 'registry', label: 'Tag Registry', hint: 'Scan a new tag to add it to Bulk Inventory on the desktop.', attachTarget: null },
  locked: { page: 'login', mode: 'idle', label: 'Desktop is locked', hint: 'Log in on the desktop to start scanning.', attachTarget: null },
};

let store: Map<string, string>;
let sockets: FakeSocket[];
let vibrations: number[][];
let replaced: string[];
let tokenOk: boolean;
let pairAnswer: unknown;
let pairBodies: unknown[];
let clock: ManualClock;

const fetchFake: FetchLike = async (url, init) => {
  if (url.startsWith('/ping')) return { status: 200, json: async () => ({ app: 'orvenil', status: 'ok', name: 'SHOP-PC', token_ok: url.includes('token=') && tokenOk }) };
  if (url === '/api/pair') {
    pairBodies.push(JSON.parse(init!.body!));
    return { status: 200, json: async () => pairAnswer };
  }
  throw new Error(`unexpected ${url}`);
};

function app(hash = '') {
  let n = 0;
  const deps: AppDeps = {
    storage: { getItem: (k) => store.get(k) ?? null, setItem: (k, v) => void store.set(k, v), removeItem: (k) => void store.delete(k) },
    fetch: fetchFake,
    openSocket: (url) => {
      const s = new FakeSocket(url);
      sockets.push(s);
      return s;
    },
    clock,
    now: () => new Date(2026, 0, 4, 10, 30, 5),
    location: { protocol: 'http:', host: '192.168.1.5:8080', hostname: '192.168.1.5', port: '8080', hash, href: `http://192.168.1.5:8080/phone${hash}` },
    replaceUrl: (u) => replaced.push(u),
    vibrate: (p) => vibrations.push(p),
    newId: () => `id-${++n}`,
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  };
  return new PhoneApp(deps);
}
const socket = () => sockets.at(-1)!;

async function connected(context: unknown = CONTEXTS.billing) {
  store.set(STORAGE_KEYS.code, 'a1b2c3d4');
  const a = app();
  await a.start();
  socket().onopen!();
  socket().deliver({ event: 'HELLO', app: 'orvenil', context });
  return a;
}

beforeEach(() => {
  store = new Map();
  sockets = [];
  vibrations = [];
  replaced = [];
  tokenOk = true;
  pairAnswer = null;
  pairBodies = [];
  clock = new ManualClock();
});

describe('starting', () => {
  it('keeps the code from the QR, clears the address and connects', async () => {
    const payload = { app: 'orvenil', v: 1, h: ['192.168.1.5'], p: 8080, t: 'a1b2c3d4' };
    const a = app(`#pair=${encodeURIComponent(JSON.stringify(payload))}`);
    await a.start();
    expect(store.get(STORAGE_KEYS.code)).toBe('a1b2c3d4');
    expect(replaced).toEqual(['http://192.168.1.5:8080/phone']);
    expect(socket().url).toBe('ws://192.168.1.5:8080/ws?token=a1b2c3d4');
    expect(a.state).toMatchObject({ screen: 'connected', connection: 'connecting', desktopName: 'SHOP-PC' });
    socket().onopen!();
    socket().deliver({ event: 'HELLO', app: 'orvenil', context: CONTEXTS.billing });
    expect(a.state).toMatchObject({ connection: 'open', context: { label: 'Instant Billing', mode: 'billing' } });
  });

  it('forgets a code the desktop no longer takes and offers pairing', async () => {
    store.set(STORAGE_KEYS.code, 'oldcode1');
    tokenOk = false;
    const a = app();
    await a.start();
    expect(store.has(STORAGE_KEYS.code)).toBe(false);
    expect(sockets).toEqual([]);
    expect(a.state).toMatchObject({ screen: 'pairing', pairing: { message: CODE_CHANGED, deviceName: 'Android phone' } });
  });

  it('offers pairing with no code, naming the desktop', async () => {
    const a = app();
    await a.start();
    await flush();
    expect(a.state).toMatchObject({ screen: 'pairing', desktopName: 'SHOP-PC', pairing: { message: null } });
  });
});

describe('pairing', () => {
  it('asks with a kept device id and the typed name, and connects when allowed', async () => {
    const a = app();
    await a.start();
    a.setDeviceName('  Counter 2 ');
    pairAnswer = { ok: true, code: 'approved', token: 'newcode9', name: 'SHOP-PC' };
    const asking = a.askToPair();
    expect(a.state.pairing.waiting).toBe(true);
    await asking;
    expect(pairBodies).toEqual([{ deviceId: 'id-1', deviceName: 'Counter 2' }]);
    expect(store.get(STORAGE_KEYS.device)).toBe('id-1');
    expect(store.get(STORAGE_KEYS.name)).toBe('  Counter 2 ');
    expect(store.get(STORAGE_KEYS.code)).toBe('newcode9');
    expect(a.state.screen).toBe('connected');
    expect(socket().url).toContain('token=newcode9');
  });

  it('shows the desktop message when refused, and can ask again', async () => {
    const a = app();
    await a.start();
    pairAnswer = { ok: false, code: 'denied', message: 'The desktop declined this phone.' };
    await a.askToPair();
    expect(a.state).toMatchObject({ screen: 'pairing', pairing: { waiting: false, message: 'The desktop declined this phone.' } });
    pairAnswer = { ok: true, code: 'approved', token: 'newcode9', name: '' };
    await a.askToPair();
    expect(a.state.screen).toBe('connected');
    expect(pairBodies).toHaveLength(2);
  });

  it('is let go when the desktop replaces its code', async () => {
    const a = await connected();
    socket().onclose!({ code: CLOSE_CODE_REPLACED, reason: 'replaced' });
    expect(a.state).toMatchObject({ screen: 'pairing', context: null, pairing: { message: CODE_CHANGED } });
    expect(store.has(STORAGE_KEYS.code)).toBe(false);
  });
});

describe('scanning', () => {
  it('shows a scan waiting, then its answer, newest first, with a buzz', async () => {
    const a = await connected();
    expect(a.scan('  TAG-1 | Ring 22K ')).toBe(true);
    expect(socket().actions()).toEqual([['scan', { barcode: 'TAG-1 | Ring 22K' }]]);
    expect(a.state.history).toEqual([{ id: 'id-1', barcode: 'TAG-1 | Ring 22K', at: '10:30:05', answer: null }]);
    socket().answer({ ok: true, code: 'added', message: 'Added Ring — 5.000 g' });
    a.scan('TAG-2');
    socket().answer({ ok: false, code: 'invalid', message: 'INVALID — this tag is not in inventory.' });
    await flush();
    expect(a.state.history.map((e) => [e.barcode, e.answer?.code])).toEqual([
      ['TAG-2', 'invalid'],
      ['TAG-1 | Ring 22K', 'added'],
    ]);
    expect(vibrations).toEqual([VIBRATION.success, VIBRATION.failure]);
  });

  it('sends nothing for an empty code and keeps the last 20', async () => {
    const a = await connected();
    expect(a.scan('   ')).toBe(false);
    for (let i = 0; i < HISTORY_LENGTH + 3; i++) a.scan(`T${i}`);
    expect(a.state.history).toHaveLength(HISTORY_LENGTH);
    expect(a.state.history[0]!.barcode).toBe(`T${HISTORY_LENGTH + 2}`);
  });
});

describe('the registry', () => {
  const READY = { ok: true, code: 'registry_ready', message: 'New tag.', barcode: 'NEW-7', details: { name: '', metal: 'Gold', subcategory: '', purity: '', grossWeight: '', stoneWeight: '', huid: '' } };

  it('opens the form for a new tag, takes the desktop changes for it only, and closes it on leaving the registry', async () => {
    const a = await connected(CONTEXTS.registry);
    a.scan('NEW-7');
    socket().answer(READY);
    await flush();
    expect(a.state.registry).toMatchObject({ barcode: 'NEW-7', phase: 'editing', form: { purity: '22K' } });

    socket().deliver({ event: 'ROW_UPDATE', barcode: 'OTHER', details: { name: 'Not this one' } });
    socket().deliver({ event: 'ROW_UPDATE', barcode: 'new-7', details: { ...READY.details, name: 'Chain' } });
    expect(a.state.registry?.form.name).toBe('Chain');

    a.changeField('grossWeight', '8.5');
    clock.advance(UPDATE_DELAY_MS);
    expect(socket().actions().at(-1)).toEqual(['registry_update', { barcode: 'NEW-7', details: expect.objectContaining({ name: 'Chain', grossWeight: '8.5' }) }]);

    socket().deliver({ event: 'ROW_SAVED', barcode: 'NEW-7', sku: 'GOL-26-0001' });
    expect(a.state.registry).toMatchObject({ phase: 'saved', sku: 'GOL-26-0001' });

    socket().deliver({ event: 'CONTEXT', context: CONTEXTS.billing });
    expect(a.state.registry).toBeNull();
  });

  it('shows the card of a tag already registered', async () => {
    const a = await connected(CONTEXTS.registry);
    a.scan('OLD-1');
    socket().answer({ ok: true, code: 'found', message: 'Ring — already registered.', item: { name: 'Ring', sku: 'GOL-1', purity: '22K', grossWeight: 5, netWeight: 4.5, status: 'in_stock' } });
    await flush();
    expect(a.state.found).toEqual({ name: 'Ring', sku: 'GOL-1', purity: '22K', grossWeight: '5.000', netWeight: '4.500', status: 'In stock' });
  });
});

describe('the mode switch', () => {
  it('asks the desktop question on the phone and sends the choice', async () => {
    const a = await connected();
    void a.switchMode('registry');
    socket().answer({ ok: false, code: 'needs_choice', message: 'Save the bill?', options: [{ id: 'draft', label: 'Keep as draft' }] });
    await flush();
    expect(a.state.modeSwitch).toMatchObject({ phase: 'choice', options: [{ id: 'draft', label: 'Keep as draft' }] });
    void a.chooseSwitchOption('draft');
    expect(socket().actions().at(-1)).toEqual(['switch_mode', { mode: 'registry', choice: 'draft' }]);
  });
});

describe('context', () => {
  it.each([
    [CONTEXTS.locked, { page: 'login', mode: 'idle', label: 'Desktop is locked', hint: 'Log in on the desktop to start scanning.', attachTarget: null }, true],
    [{ ...CONTEXTS.registry, attachTarget: { id: 'itm_1', name: 'Ring' } }, { ...CONTEXTS.registry, attachTarget: { name: 'Ring' } }, false],
    [{ page: 'other', mode: 'strange' }, { page: 'other', mode: 'idle', label: '', hint: '', attachTarget: null }, false],
  ])('%j', (raw, context, locked) => {
    expect(parseContext(raw)).toEqual(context);
    expect(isLocked(parseContext(raw))).toBe(locked);
  });

  it('is nothing before the desktop published one', () => expect(parseContext(null)).toBeNull());
});

describe('the secure address for the camera', () => {
  it.each([
    [{ protocol: 'http:', hostname: '192.168.1.5', port: '8080' }, 'https://192.168.1.5:8081/phone'],
    [{ protocol: 'http:', hostname: 'shop-pc.local', port: '' }, 'https://shop-pc.local:81/phone'],
  ])('%j', (location, address) => expect(secureAddress(location)).toBe(address));
});

describe('the link to the secure page', () => {
  it('carries the code over, since the secure page keeps storage of its own', async () => {
    const a = await connected();
    const link = a.secureLink();
    expect(link.shown).toBe('https://192.168.1.5:8081/phone');
    const fragment = decodeURIComponent(link.href.split('#pair=')[1]!);
    expect(JSON.parse(fragment)).toEqual({ app: 'orvenil', v: 1, h: ['192.168.1.5'], p: 8080, t: 'a1b2c3d4' });
  });
});
