import { describe, expect, it } from 'vitest';
import { createLatest, SUPERSEDED } from './customerLookup';

/** A question whose answer (or failure) the test hands over when it likes. */
function pending<T>() {
  let settle!: { resolve: (v: T) => void; reject: (e: Error) => void };
  const promise = new Promise<T>((resolve, reject) => (settle = { resolve, reject }));
  return { question: () => promise, ...settle };
}

describe('answers to the newest question only', () => {
  it('drops an older answer that arrives after a newer one, and one that arrives before it', async () => {
    const latest = createLatest();
    const [first, second, third] = [pending<string>(), pending<string>(), pending<string>()];
    const a = latest.ask(first.question);
    const b = latest.ask(second.question);
    second.resolve('ra');
    first.resolve('r'); // late: the text has moved on
    expect(await b).toBe('ra');
    expect(await a).toBe(SUPERSEDED);
    const c = latest.ask(third.question);
    third.resolve('raj');
    expect(await c).toBe('raj');
  });

  it('passes on the newest failure and drops an older one', async () => {
    const latest = createLatest();
    const [first, second] = [pending<string>(), pending<string>()];
    const a = latest.ask(first.question);
    const b = latest.ask(second.question);
    first.reject(new Error('database is locked'));
    second.reject(new Error('disk I/O error'));
    expect(await a).toBe(SUPERSEDED);
    await expect(b).rejects.toThrow('disk I/O error');
  });

  it('drops everything still on its way once forgotten', async () => {
    const latest = createLatest();
    const first = pending<string>();
    const a = latest.ask(first.question);
    latest.forget();
    first.resolve('r');
    expect(await a).toBe(SUPERSEDED);
  });
});
