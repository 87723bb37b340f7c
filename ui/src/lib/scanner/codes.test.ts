import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { loggedBarcode, logTime, phoneNotice, scanCode, shownCode, statusWord } from './codes';

describe('the code of a scan', () => {
  it.each<[unknown, string]>([
    [{ barcode: 'TAG123' }, 'TAG123'],
    [{ barcode: '  TAG123  ' }, 'TAG123'],
    [{ barcode: 'TAG123|Gold Ring|22K' }, 'TAG123'],
    [{ barcode: ' TAG123 | Gold Ring' }, 'TAG123'],
    [{ barcode: '|rest' }, ''],
    [{ barcode: '' }, ''],
    [{ barcode: 12345 }, ''],
    [{ q: 'TAG123' }, ''],
    [null, ''],
    ['TAG123', ''],
  ])('%j → %j', (data, code) => {
    expect(scanCode({ data })).toBe(code);
  });
});

describe('how notices write statuses and codes', () => {
  it.each([
    ['sold', 'SOLD'],
    ['Sold', 'SOLD'],
    ['unregistered', 'UNREGISTERED'],
    ['on_approval', 'ON_APPROVAL'],
    ['transferred', 'TRANSFERRED'],
  ])('status %j shows as %j', (status, word) => {
    expect(statusWord(status)).toBe(word);
  });

  it.each([
    ['ABCDEFGHIJKLMNOPQRSTUVWX', 'ABCDEFGHIJKLMNOPQRSTUVWX'], // 24: whole
    ['ABCDEFGHIJKLMNOPQRSTUVWXY', 'ABCDEFGHIJKLMNOPQRSTU…'], // 25: 21 and the ellipsis
    ['short', 'short'],
  ])('%j → %j', (code, shown) => {
    expect(shownCode(code)).toBe(shown);
  });

  it('starts every notice with the phone mark', () => {
    expect(phoneNotice('Added Ring to the bill')).toBe('📱 Added Ring to the bill');
  });
});

describe('the log', () => {
  it.each<[unknown, string]>([
    [{ barcode: 'T1', q: 'x' }, 'T1'],
    [{ q: 'ring' }, 'ring'],
    [{ barcode: 42 }, '42'],
    [{}, ''],
    [undefined, ''],
  ])('names %j by %j', (data, text) => {
    expect(loggedBarcode({ data })).toBe(text);
  });

  it('shows the local time of an entry', () => {
    const at = new Date(2026, 2, 1, 9, 5, 7);
    expect(logTime(at.toISOString())).toBe('09:05:07');
    expect(logTime('not a time')).toBe('');
  });
});

describe('the registry finds a tag as the desk does', () => {
  const sql = (name: string) => readFileSync(fileURLToPath(new URL(`../../../../sql/items/${name}.sql`, import.meta.url)), 'utf8');
  const order = (text: string) => text.slice(text.indexOf(' FROM (')).trim();

  // The desk's statement's order (barcode, then SKU, then HUID; in stock first) is checked by the
  // back end's tests: the registry's must search and order the same way.
  it('by the same search and order as the desk lookup', () => {
    expect(order(sql('registry_lookup'))).toBe(order(sql('tag_lookup')));
    expect(sql('registry_lookup')).toMatch(/^-- needs: inventory\.view\n/);
  });
});
