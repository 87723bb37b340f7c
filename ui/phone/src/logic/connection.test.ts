import { beforeEach, describe, expect, it } from 'vitest';
import { LOCAL_ANSWERS } from './answers';
import { CLOSE_CODE_REPLACED, PhoneConnection, retryDelay, socketUrl, TIMINGS, type ConnectionState } from './connection';
import { FakeSocket, ManualClock } from './testDoubles';

const flush = () => new Promise((r) => setTimeout(r, 0));

let clock: ManualClock;
let sockets: FakeSocket[];
let states: [ConnectionState, number | null][];
let messages: Record<string, unknown>[];
let codeAccepted: boolean | null;
let ids: number;

function connection() {
  const c = new PhoneConnection({
    url: 'ws://desk:8080/ws?token=abcd1234',
    openSocket: (url) => {
      const s = new FakeSocket(url);
      sockets.push(s);
      return s;
    },
    clock,
    newId: () => `req-${++ids}`,
    checkCode: async () => codeAccepted,
    onState: (s, retry) => states.push([s, retry]),
    onMessage: (m) => messages.push(m),
  });
  c.start();
  return c;
}
const last = () => sockets[sockets.length - 1]!;

beforeEach(() => {
  clock = new ManualClock();
  sockets = [];
  states = [];
  messages = [];
  codeAccepted = true;
  ids = 0;
});

describe('retry delay', () => {
  it.each([
    [1, 1000],
    [2, 2000],
    [3, 4000],
    [4, 8000],
    [5, 10_000],
    [12, 10_000],
  ])('after %i failures waits %i ms', (failures, ms) => expect(retryDelay(failures)).toBe(ms));
});

describe('socket address', () => {
  it.each([
    ['http:', '192.168.1.5:8080', 'ws://192.168.1.5:8080/ws?token=k3y9'],
    ['https:', '192.168.1.5:8081', 'wss://192.168.1.5:8081/ws?token=k3y9'],
  ])('%s page on %s', (protocol, host, url) => expect(socketUrl({ protocol, host }, 'k3y9')).toBe(url));
});

describe('requests and responses', () => {
  it('pairs each RESPONSE with its request by id, in any order', async () => {
    const c = connection();
    last().open();
    const first = c.request('scan', { barcode: 'A1' });
    const second = c.request('scan', { barcode: 'B2' });
    expect(last().requests()).toEqual([
      { event: 'REQUEST', id: 'req-1', action: 'scan', data: { barcode: 'A1' } },
      { event: 'REQUEST', id: 'req-2', action: 'scan', data: { barcode: 'B2' } },
    ]);
    last().deliver({ event: 'RESPONSE', id: 'req-2', result: { ok: false, code: 'invalid', message: 'INVALID' } });
    last().deliver({ event: 'RESPONSE', id: 'unknown', result: { ok: true, code: 'added', message: 'x' } });
    last().deliver({ event: 'RESPONSE', id: 'req-1', result: { ok: true, code: 'added', message: 'Added Ring', pcs: 1 } });
    expect(await second).toEqual({ ok: false, code: 'invalid', message: 'INVALID' });
    expect(await first).toEqual({ ok: true, code: 'added', message: 'Added Ring', pcs: 1 });
    expect(clock.waiting).toBe(1); // only the ping timer: both request timers are gone
  });

  it('answers locally when no RESPONSE comes within 15 s', async () => {
    const c = connection();
    last().open();
    const answer = c.request('scan', { barcode: 'A1' });
    clock.advance(TIMINGS.requestTimeoutMs - 1);
    last().deliver({ event: 'PONG' });
    clock.advance(1);
    expect(await answer).toEqual(LOCAL_ANSWERS.dropped);
    // a late RESPONSE changes nothing
    last().deliver({ event: 'RESPONSE', id: 'req-1', result: { ok: true, code: 'added', message: '' } });
  });

  it('answers every request in flight as failed when the socket drops', async () => {
    const c = connection();
    last().open();
    const answers = Promise.all([c.request('scan', { barcode: 'A' }), c.request('registry_update', { barcode: 'B' })]);
    last().drop();
    expect(await answers).toEqual([LOCAL_ANSWERS.dropped, LOCAL_ANSWERS.dropped]);
  });

  it('refuses to send while not connected', async () => {
    const c = connection();
    expect(await c.request('scan', { barcode: 'A' })).toEqual(LOCAL_ANSWERS.offline);
    expect(last().sent).toEqual([]);
  });

  it('passes other messages on and ignores what is not a JSON object', () => {
    connection();
    last().open();
    last().deliver({ event: 'HELLO', app: 'orvenil', context: { page: 'billing' } });
    last().deliver('not json');
    last().deliver([1, 2]);
    last().deliver({ event: 'PONG' });
    last().deliver({ event: 'ROW_SAVED', barcode: 'T1', sku: 'GOL-1' });
    expect(messages.map((m) => m.event)).toEqual(['HELLO', 'ROW_SAVED']);
  });

  it('reads a malformed result as a failure', async () => {
    const c = connection();
    last().open();
    const answer = c.request('scan', { barcode: 'A' });
    last().deliver({ event: 'RESPONSE', id: 'req-1', result: 'yes' });
    expect(await answer).toEqual(LOCAL_ANSWERS.unreadable);
  });
});

describe('keep-alive', () => {
  it('sends PING every 20 s while open', () => {
    connection();
    last().open();
    clock.advance(TIMINGS.pingEveryMs - 1);
    expect(last().sent).toEqual([]);
    clock.advance(1);
    last().deliver({ event: 'PONG' });
    clock.advance(TIMINGS.pingEveryMs);
    last().deliver({ event: 'PONG' });
    expect(last().sent).toEqual([{ event: 'PING' }, { event: 'PING' }]);
    expect(states.at(-1)?.[0]).toBe('open');
  });

  it('lets a silent connection go 10 s after a PING and reconnects', () => {
    connection();
    last().open();
    clock.advance(TIMINGS.pingEveryMs + TIMINGS.silenceAfterPingMs);
    expect(sockets[0]!.closedByPage).toBe(true);
    expect(states.at(-1)).toEqual(['reconnecting', 1000]);
    clock.advance(1000);
    expect(sockets).toHaveLength(2);
  });
});

describe('reconnecting', () => {
  it('backs off 1, 2, 4 … 10 s while the desktop cannot be reached, and starts over once open', async () => {
    codeAccepted = null; // the desktop does not answer /ping either
    connection();
    const waits: (number | null)[] = [];
    for (let i = 0; i < 6; i++) {
      last().drop();
      await flush();
      const wait = states.at(-1)![1];
      waits.push(wait);
      clock.advance(wait!);
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 10_000, 10_000]);
    last().open();
    last().drop();
    expect(states.at(-1)).toEqual(['reconnecting', 1000]);
  });

  it('shows connecting first and reconnecting after a drop', () => {
    connection();
    expect(states[0]).toEqual(['connecting', null]);
    last().open();
    last().drop();
    expect(states.slice(1)).toEqual([
      ['open', null],
      ['reconnecting', 1000],
    ]);
  });

  it.each<[string, () => void, ConnectionState]>([
    ['closed as replaced', () => last().drop(CLOSE_CODE_REPLACED), 'refused'],
    ['turned away and the code no longer matches', () => ((codeAccepted = false), last().drop()), 'refused'],
    ['turned away but the code still matches', () => last().drop(), 'reconnecting'],
  ])('a connection %s ends %s', async (_, happen, state) => {
    connection();
    happen();
    await flush();
    expect(states.at(-1)![0]).toBe(state);
    clock.advance(60_000);
    expect(sockets.length > 1).toBe(state === 'reconnecting');
  });

  it('does not ask about the code after a connection that was open drops', async () => {
    codeAccepted = false;
    connection();
    last().open();
    last().drop();
    await flush();
    expect(states.at(-1)).toEqual(['reconnecting', 1000]);
  });

  it('tries at once when asked, instead of waiting', () => {
    const c = connection();
    last().drop(); // check pending
    c.retryNow();
    expect(sockets).toHaveLength(2);
    c.retryNow(); // already trying: nothing more
    expect(sockets).toHaveLength(2);
  });

  it('stays stopped after stop, whatever the old socket does', async () => {
    const c = connection();
    last().open();
    const old = last();
    c.stop();
    old.drop();
    await flush();
    clock.advance(60_000);
    expect(sockets).toHaveLength(1);
    expect(states.at(-1)![0]).toBe('stopped');
  });
});
