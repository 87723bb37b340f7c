import { describe, expect, it } from 'vitest';
import { emptyHistory, record, redo, undo, UNDO_LIMIT, type History } from './history';

/** Records the changes 0 → 1 → … → n and answers the history and the value in force. */
function changes(n: number, limit = UNDO_LIMIT): { h: History<number>; current: number } {
  let h = emptyHistory<number>();
  for (let v = 1; v <= n; v++) h = record(h, v - 1, null, limit);
  return { h, current: n };
}

describe('undo history', () => {
  it.each([
    [1, 1, 0],
    [100, 100, 0],
    // 101 changes leave 100 steps: the state before the first change is gone.
    [101, 100, 1],
    [250, 100, 150],
  ])('%i changes keep %i steps, the oldest reachable being %i', (n, steps, oldest) => {
    const { h } = changes(n);
    expect(h.past).toHaveLength(steps);
    expect(h.past[0]).toBe(oldest);
  });

  it('undoes back to the oldest kept step and no further, then redoes to the newest', () => {
    let { h, current } = changes(101);
    let steps = 0;
    for (let r = undo(h, current); r; r = undo(h, current)) {
      ({ history: h, value: current } = r);
      steps++;
    }
    expect([steps, current, h.future.length]).toEqual([100, 1, 100]);
    for (let r = redo(h, current); r; r = redo(h, current)) ({ history: h, value: current } = r);
    expect([current, h.past.length, h.future.length]).toEqual([101, 100, 0]);
  });

  it('answers null with nothing to undo or redo', () => {
    expect(undo(emptyHistory<number>(), 0)).toBeNull();
    expect(redo(emptyHistory<number>(), 0)).toBeNull();
  });

  it('clears redo on a new change after an undo', () => {
    const { h, current } = changes(3);
    const back = undo(h, current)!;
    expect(back.value).toBe(2);
    const after = record(back.history, back.value);
    expect(after.future).toEqual([]);
    expect(redo(after, 9)).toBeNull();
    expect(after.past).toEqual([0, 1, 2]);
  });

  it('adds one step per typing session, and a new one after undo', () => {
    let h = record(emptyHistory<string>(), '', 'name#1');
    h = record(h, 'a', 'name#1');
    h = record(h, 'ab', 'name#1');
    expect(h.past).toEqual(['']);
    h = record(h, 'abc', 'name#2');
    expect(h.past).toEqual(['', 'abc']);
    const back = undo(h, 'abcd')!;
    // The session ended with the undo: typing again is a step of its own.
    expect(record(back.history, 'abc', 'name#2').past).toEqual(['', 'abc']);
  });
});
