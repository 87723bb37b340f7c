import { describe, expect, it } from 'vitest';
import { fingerprintLines, hostFor, pairedPhones, pairingPayload, phonePageAddress, serverStatusOf, typedAddress, type ServerStatus } from './pairing';
import type { PairingInfo } from './types';

const info: PairingInfo = { hosts: ['192.168.137.1', '10.0.0.5'], port: 8080, code: 'ab12cd34', detected: true };
const payload = '{"app":"orvenil","v":1,"h":["192.168.137.1","10.0.0.5"],"p":8080,"t":"ab12cd34"}';

describe('the pairing payload', () => {
  it.each<[string, PairingInfo, boolean]>([
    ['an address found', info, true],
    ['no address', { ...info, hosts: [] }, false],
    ['not read', { ...info, detected: false }, false],
  ])('%s: ready %s', (_case, i, ready) => {
    expect(pairingPayload(i).ready).toBe(ready);
  });
  it('carries app, version, hosts, plain port and code', () => {
    expect(pairingPayload(info).qrPayload).toBe(payload);
  });
});

describe("the phone page's address in the QR code", () => {
  const fragment = `#pair=${encodeURIComponent(payload)}`;
  it.each<[string, ServerStatus | null, string]>([
    ['secure page listening', { state: 'listening', tls: { state: 'listening', port: 8081, fingerprint: 'AB:CD' } }, `https://192.168.137.1:8081/phone${fragment}`],
    ['secure page on another port', { state: 'listening', tls: { state: 'listening', port: 9443, fingerprint: '' } }, `https://192.168.137.1:9443/phone${fragment}`],
    ['secure page failed', { state: 'listening', tls: { state: 'error', port: 8081, fingerprint: '', message: 'no key' } }, `http://192.168.137.1:8080/phone${fragment}`],
    ['secure page starting', { state: 'listening', tls: { state: 'starting', port: 0, fingerprint: '' } }, `http://192.168.137.1:8080/phone${fragment}`],
    ['no secure page reported', { state: 'listening' }, `http://192.168.137.1:8080/phone${fragment}`],
    ['no status yet', null, `http://192.168.137.1:8080/phone${fragment}`],
  ])('%s', (_case, status, address) => {
    expect(phonePageAddress(info, status)).toBe(address);
  });

  it('keeps the payload whole in the fragment: nothing of it in the path or a query', () => {
    const url = new URL(phonePageAddress(info, null));
    expect([url.pathname, url.search]).toEqual(['/phone', '']);
    expect(decodeURIComponent(url.hash.replace(/^#pair=/, ''))).toBe(payload);
    expect(url.hash).not.toMatch(/[{}"\s]/);
  });

  it('another of the computer\'s addresses when chosen, the payload still naming them all', () => {
    expect(phonePageAddress(info, null, '10.0.0.5')).toBe(`http://10.0.0.5:8080/phone${fragment}`);
  });

  it.each<[string, string[], string | undefined, string]>([
    ['nothing chosen: the best', ['192.168.137.1', '10.0.0.5'], undefined, '192.168.137.1'],
    ['one chosen', ['192.168.137.1', '10.0.0.5'], '10.0.0.5', '10.0.0.5'],
    ['chosen, then gone from the computer', ['192.168.137.1'], '10.0.0.5', '192.168.137.1'],
    ['no address at all', [], '10.0.0.5', ''],
  ])('the address used: %s', (_case, hosts, chosen, used) => {
    expect(hostFor(hosts, chosen)).toBe(used);
  });

  it('no address without a host', () => {
    expect(phonePageAddress({ ...info, hosts: [] }, null)).toBe('');
  });

  it('the plain address to type', () => {
    expect(typedAddress('10.0.0.5', 8080)).toBe('http://10.0.0.5:8080/phone');
  });
});

describe('what the settings section shows', () => {
  it('the certificate fingerprint in lines of eight pairs', () => {
    const fp = Array.from({ length: 32 }, (_, i) => i.toString(16).toUpperCase().padStart(2, '0')).join(':');
    expect(fingerprintLines(fp)).toEqual([
      '00 01 02 03 04 05 06 07',
      '08 09 0A 0B 0C 0D 0E 0F',
      '10 11 12 13 14 15 16 17',
      '18 19 1A 1B 1C 1D 1E 1F',
    ]);
    expect(fingerprintLines('')).toEqual([]);
  });

  it('connected phones named by the pairing allowed from their address', () => {
    expect(pairedPhones(['192.168.1.7:5000', '192.168.1.8:6000'], { '192.168.1.7': 'Counter phone' })).toEqual([
      { peer: '192.168.1.7:5000', name: 'Counter phone' },
      { peer: '192.168.1.8:6000', name: null },
    ]);
  });

  it.each<[unknown, ServerStatus]>([
    [{ state: 'listening' }, { state: 'listening' }],
    [{ state: 'error', message: 'Port 8080 is already in use' }, { state: 'error', message: 'Port 8080 is already in use' }],
    [null, { state: 'starting' }],
    [{ state: 'odd' }, { state: 'starting' }],
    [
      { state: 'listening', tls: { state: 'listening', port: 8081, fingerprint: 'AB:CD' } },
      { state: 'listening', tls: { state: 'listening', port: 8081, fingerprint: 'AB:CD' } },
    ],
    [{ state: 'listening', tls: { state: 'error', message: 'x' } }, { state: 'listening', tls: { state: 'error', port: 0, fingerprint: '', message: 'x' } }],
  ])('server status %j', (answer, status) => {
    expect(serverStatusOf(answer)).toEqual(status);
  });
});
