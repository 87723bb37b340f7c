import { describe, expect, it } from 'vitest';
import { clockTime, foundItem, LOCAL_ANSWERS, normalizeAnswer, presentAnswer, VIBRATION, weightText } from './answers';

describe('presenting an answer', () => {
  it.each([
    [{ ok: true, code: 'added', message: 'Added Ring — 5.000 g' }, 'success', 'Added', VIBRATION.success],
    [{ ok: true, code: 'qty_increased', message: 'Ring — quantity now 2', pcs: 2 }, 'success', 'Quantity up', VIBRATION.success],
    [{ ok: false, code: 'invalid', message: 'INVALID — this tag is not in inventory.' }, 'failure', 'Invalid tag', VIBRATION.failure],
    [{ ok: false, code: 'not_in_stock', message: 'Ring is SOLD — it cannot be billed.' }, 'failure', 'Not in stock', VIBRATION.failure],
    [{ ok: false, code: 'logged_out', message: 'Log in on the desktop to start scanning.' }, 'failure', 'Desktop locked', VIBRATION.failure],
    [{ ok: false, code: 'timeout', message: 'The desktop did not answer.' }, 'failure', 'No answer', VIBRATION.failure],
    [{ ok: false, code: 'needs_choice', message: 'Save the bill?' }, 'question', 'Your choice', []],
    [{ ok: true, code: 'something_new', message: '' }, 'success', 'Done', VIBRATION.success],
    [{ ok: false, code: 'something_new', message: '' }, 'failure', 'Failed', VIBRATION.failure],
  ])('%j', (answer, tone, word, vibration) => expect(presentAnswer(answer)).toEqual({ tone, word, vibration }));
});

describe('reading a result', () => {
  it.each([
    ['a full answer', { ok: true, code: 'added', message: 'Added', pcs: 1 }, { ok: true, code: 'added', message: 'Added', pcs: 1 }],
    ['no code or message', { ok: false }, { ok: false, code: 'failed', message: '' }],
    ['ok as text', { ok: 'true', code: 'added' }, LOCAL_ANSWERS.unreadable],
    ['null', null, LOCAL_ANSWERS.unreadable],
  ])('%s', (_, raw, answer) => expect(normalizeAnswer(raw)).toEqual(answer));
});

describe('numbers shown', () => {
  it.each([
    [12.5, '12.500'],
    ['3.14159', '3.142'],
    ['', ''],
    ['abc', ''],
    [null, ''],
  ])('weight %j → %j', (value, shown) => expect(weightText(value)).toBe(shown));

  it('times to the second', () => expect(clockTime(new Date(2026, 0, 4, 9, 5, 7))).toBe('09:05:07'));

  it('reads the item of a "found" answer', () => {
    const answer = { ok: true, code: 'found', message: '', item: { name: 'Ring', sku: 'GOL-7', purity: '22K', grossWeight: 5.1, netWeight: '4.9', status: 'sold' } };
    expect(foundItem(answer)).toEqual({ name: 'Ring', sku: 'GOL-7', purity: '22K', grossWeight: '5.100', netWeight: '4.900', status: 'SOLD' });
    expect(foundItem({ ...answer, item: { ...answer.item, status: 'in_stock' } })?.status).toBe('In stock');
    expect(foundItem({ ok: true, code: 'found', message: '' })).toBeNull();
  });
});
