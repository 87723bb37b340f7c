import { describe, expect, it } from 'vitest';
import { askToPair, PAIR_TEXTS, pairOutcome, ping, type FetchLike } from './api';

const answering = (status: number, body: unknown, seen: { url?: string; body?: string }[] = []): FetchLike => async (url, init) => {
  seen.push({ url, body: init?.body });
  return { status, json: async () => body };
};
const failing: FetchLike = async () => {
  throw new TypeError('Failed to fetch');
};

describe('ping', () => {
  it('reads the name and whether the code matches', async () => {
    const seen: { url?: string }[] = [];
    expect(await ping(answering(200, { app: 'orvenil', status: 'ok', name: 'SHOP-PC', token_ok: true }, seen), 'k3y9')).toEqual({
      reachable: true,
      name: 'SHOP-PC',
      tokenOk: true,
    });
    expect(seen[0]!.url).toBe('/ping?token=k3y9');
  });

  it.each<[string, FetchLike]>([
    ['no network', failing],
    ['another server', answering(200, { status: 'ok' })],
    ['an error status', answering(500, { app: 'orvenil' })],
  ])('counts %s as unreachable', async (_, f) => expect(await ping(f, null)).toEqual({ reachable: false }));
});

describe('pairing answers', () => {
  it.each([
    ['approved', 200, { ok: true, code: 'approved', token: 'a1b2c3d4', name: 'SHOP-PC' }, { kind: 'approved', code: 'a1b2c3d4', name: 'SHOP-PC' }],
    ['denied', 200, { ok: false, code: 'denied', message: 'The desktop declined this phone.' }, { kind: 'refused', code: 'denied', message: 'The desktop declined this phone.' }],
    ['busy', 200, { ok: false, code: 'busy', message: 'Answer them on the desktop.' }, { kind: 'refused', code: 'busy', message: 'Answer them on the desktop.' }],
    ['timeout', 200, { ok: false, code: 'timeout', message: 'Nobody answered.' }, { kind: 'refused', code: 'timeout', message: 'Nobody answered.' }],
    ['invalid payload', 400, { ok: false, code: 'invalid_payload' }, { kind: 'refused', code: 'invalid_payload', message: PAIR_TEXTS.unreadable }],
    ['approved without a usable code', 200, { ok: true, code: 'approved', token: '' }, { kind: 'refused', code: 'approved', message: PAIR_TEXTS.unexpected }],
    ['not JSON', 502, null, { kind: 'refused', code: 'unexpected', message: PAIR_TEXTS.unexpected }],
  ])('%s', (_, status, body, outcome) => expect(pairOutcome(status, body)).toEqual(outcome));

  it('sends the device and reads the answer', async () => {
    const seen: { url?: string; body?: string }[] = [];
    const outcome = await askToPair(answering(200, { ok: true, code: 'approved', token: 'K9', name: 'D' }, seen), { deviceId: 'id-1', deviceName: 'iPhone' });
    expect(outcome).toEqual({ kind: 'approved', code: 'K9', name: 'D' });
    expect(seen).toEqual([{ url: '/api/pair', body: '{"deviceId":"id-1","deviceName":"iPhone"}' }]);
  });

  it('tells a cancel from an unreachable desktop', async () => {
    const cancel = new AbortController();
    cancel.abort();
    expect(await askToPair(failing, { deviceId: 'x', deviceName: 'y' }, cancel.signal)).toEqual({ kind: 'cancelled' });
    expect(await askToPair(failing, { deviceId: 'x', deviceName: 'y' })).toEqual({ kind: 'refused', code: 'unreachable', message: PAIR_TEXTS.unreachable });
  });
});
