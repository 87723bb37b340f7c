import { describe, expect, it } from 'vitest';
import { CODE_CHANGED, cleanDeviceName, defaultDeviceName, FRAGMENT_TEXTS, randomId, readPairFragment, startPlan, withoutFragment } from './pairing';

const fragment = (payload: unknown) => `#pair=${encodeURIComponent(typeof payload === 'string' ? payload : JSON.stringify(payload))}`;
const GOOD = { app: 'orvenil', v: 1, h: ['192.168.1.5', '10.0.0.2'], p: 8080, t: 'a1b2c3d4' };

describe('the pairing fragment', () => {
  it('reads a good payload', () => {
    expect(readPairFragment(fragment(GOOD))).toEqual({ kind: 'payload', payload: GOOD });
  });

  it('ignores other members and odd hosts or port', () => {
    const odd = { ...GOOD, h: ['192.168.1.5', 7, ''], p: 'x' };
    expect(readPairFragment(`#x=1&${fragment(odd).slice(1)}`)).toEqual({
      kind: 'payload',
      payload: { ...GOOD, h: ['192.168.1.5'], p: null },
    });
  });

  it.each([
    ['no fragment', '', { kind: 'none' }],
    ['another fragment', '#/billing', { kind: 'none' }],
    ['not JSON', fragment('{"app":'), { kind: 'bad', problem: 'unreadable' }],
    ['broken escape', '#pair=%E0%A4', { kind: 'bad', problem: 'unreadable' }],
    ['a JSON list', fragment([1]), { kind: 'bad', problem: 'unreadable' }],
    ['another app', fragment({ ...GOOD, app: 'other' }), { kind: 'bad', problem: 'wrong_app' }],
    ['version 2', fragment({ ...GOOD, v: 2 }), { kind: 'bad', problem: 'version' }],
    ['version as text', fragment({ ...GOOD, v: '1' }), { kind: 'bad', problem: 'version' }],
    ['no code', fragment({ ...GOOD, t: undefined }), { kind: 'bad', problem: 'no_code' }],
    ['an empty code', fragment({ ...GOOD, t: '  ' }), { kind: 'bad', problem: 'no_code' }],
    ['a code with other characters', fragment({ ...GOOD, t: 'ab&cd' }), { kind: 'bad', problem: 'no_code' }],
  ])('%s', (_, hash, result) => expect(readPairFragment(hash)).toEqual(result));

  it('is cut from the address', () => {
    expect(withoutFragment(`https://192.168.1.5:8081/phone${fragment(GOOD)}`)).toBe('https://192.168.1.5:8081/phone');
    expect(withoutFragment('http://h/phone')).toBe('http://h/phone');
  });
});

describe('what the page does first', () => {
  const payload = readPairFragment(fragment(GOOD));
  it.each([
    ['a new code from the QR', payload, null, { next: 'connect', code: 'a1b2c3d4', store: true }],
    ['the QR of the code it has', payload, 'a1b2c3d4', { next: 'connect', code: 'a1b2c3d4', store: false }],
    ['the QR of another code', payload, 'zzzz9999', { next: 'connect', code: 'a1b2c3d4', store: true }],
    ['a kept code and no QR', { kind: 'none' } as const, 'zzzz9999', { next: 'connect', code: 'zzzz9999', store: false }],
    ['nothing', { kind: 'none' } as const, null, { next: 'pair', notice: null }],
    ['a bad QR and no code', { kind: 'bad', problem: 'wrong_app' } as const, null, { next: 'pair', notice: FRAGMENT_TEXTS.wrong_app }],
    ['a kept value that is no code', { kind: 'none' } as const, 'bad code!', { next: 'pair', notice: null }],
  ])('%s', (_, f, stored, plan) => expect(startPlan(f, stored)).toEqual(plan));

  it('has a line for a code the desktop no longer takes', () => expect(CODE_CHANGED).toMatch(/Scan the QR/));
});

describe('device name', () => {
  it.each([
    ['Mozilla/5.0 (Linux; Android 14; SM-A155F) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36', 'Android phone'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 Version/17.5 Mobile/15E148 Safari/604.1', 'iPhone'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/126.0 Safari/537.36', 'Phone'],
    ['', 'Phone'],
  ])('%s → %s', (ua, name) => expect(defaultDeviceName(ua)).toBe(name));

  it.each([
    ['  Counter phone  ', 'Counter phone'],
    ['Ravi\u0007s\tphone', 'Ravisphone'],
    ['x'.repeat(50), 'x'.repeat(40)],
  ])('cleans %j', (typed, clean) => expect(cleanDeviceName(typed)).toBe(clean));
});

describe('random ids', () => {
  const V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

  it('uses randomUUID where the page may', () => {
    expect(randomId({ randomUUID: () => '11111111-2222-4333-8444-555555555555' })).toBe('11111111-2222-4333-8444-555555555555');
  });

  it.each([
    ['randomUUID throws', { randomUUID: () => { throw new Error('insecure'); }, getRandomValues: (a: Uint8Array) => a.fill(0xff) }],
    ['only random bytes', { getRandomValues: (a: Uint8Array) => a.fill(0) }],
    ['no crypto at all', undefined],
  ])('falls back to a version-4 id when %s', (_, c) => {
    expect(randomId(c as Parameters<typeof randomId>[0], () => 0.5)).toMatch(V4);
  });
});
