import { describe, expect, it } from 'vitest';
import { createDebouncedSerialWriter, type Timers } from './serialWriter';

/** Timers that run only when the test moves the clock. */
function fakeTimers() {
  let now = 0;
  let next = 1;
  const due = new Map<number, { at: number; fn: () => void }>();
  const timers: Timers = {
    set(fn, ms) {
      const id = next++;
      due.set(id, { at: now + ms, fn });
      return id;
    },
    clear(id) {
      due.delete(id as number);
    },
  };
  const advance = (ms: number) => {
    now += ms;
    for (const [id, t] of [...due]) {
      if (t.at <= now) {
        due.delete(id);
        t.fn();
      }
    }
  };
  return { timers, advance };
}

describe('debounced serial writer', () => {
  it('writes once, with the latest value, after a quiet spell', async () => {
    const { timers, advance } = fakeTimers();
    let value = 0;
    const written: number[] = [];
    const writer = createDebouncedSerialWriter(async () => void written.push(value), 400, timers);
    for (let i = 1; i <= 5; i++) {
      value = i;
      writer.schedule();
      advance(399);
    }
    await writer.idle();
    expect(written).toEqual([]);
    advance(1);
    await writer.idle();
    expect(written).toEqual([5]);
  });

  it('runs queued writes one after another, each reading the value when its turn comes', async () => {
    const { timers, advance } = fakeTimers();
    let value = 'a';
    const log: string[] = [];
    let release!: () => void;
    const firstBlocks = new Promise<void>((r) => (release = r));
    let calls = 0;
    const writer = createDebouncedSerialWriter(async () => {
      const n = ++calls;
      log.push(`start ${n} ${value}`);
      if (n === 1) await firstBlocks;
      log.push(`end ${n}`);
    }, 400, timers);

    writer.schedule();
    advance(400); // first write starts and blocks
    await Promise.resolve();
    value = 'b';
    writer.schedule();
    advance(400); // second write queued behind the first
    value = 'c';
    await Promise.resolve();
    release();
    await writer.idle();
    expect(log).toEqual(['start 1 a', 'end 1', 'start 2 c', 'end 2']);
  });

  it('flush writes a waiting change at once and a failed write does not stop the next', async () => {
    const { timers } = fakeTimers();
    const written: string[] = [];
    let fail = true;
    const writer = createDebouncedSerialWriter(async () => {
      if (fail) {
        fail = false;
        throw new Error('disk full');
      }
      written.push('ok');
    }, 400, timers);
    writer.schedule();
    await writer.flush();
    writer.schedule();
    await writer.flush();
    expect(written).toEqual(['ok']);
    await writer.flush(); // nothing waiting: no write
    expect(written).toEqual(['ok']);
  });
});
