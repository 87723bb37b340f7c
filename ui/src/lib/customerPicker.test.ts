import { describe, expect, it } from 'vitest';
import { leaveOutcome, pickerKey, type PickerState } from './customerPicker';

const open = (count: number, highlight: number): PickerState => ({ open: true, count, highlight });
const closed: PickerState = { open: false, count: 3, highlight: 0 };

describe('keys in the customer field', () => {
  it.each<[string, PickerState, ReturnType<typeof pickerKey>]>([
    ['ArrowDown', open(3, 0), { kind: 'highlight', index: 1 }],
    ['ArrowDown', open(3, 2), { kind: 'highlight', index: 2 }], // no wrapping at the end
    ['ArrowUp', open(3, 2), { kind: 'highlight', index: 1 }],
    ['ArrowUp', open(3, 0), { kind: 'highlight', index: 0 }], // nor at the start
    ['ArrowDown', closed, { kind: 'open' }],
    ['Enter', open(3, 1), { kind: 'take', index: 1 }],
    ['Enter', open(2, 5), { kind: 'take', index: 1 }], // a highlight left over from a longer list
    ['Enter', open(0, 0), { kind: 'leave' }],
    ['Enter', closed, { kind: 'leave' }],
    ['Escape', open(3, 0), { kind: 'close' }],
    ['Escape', closed, null], // lets a dialog around the field have it
    ['a', open(3, 0), null],
  ])('%s with %j → %j', (key, state, action) => {
    expect(pickerKey(key, state)).toEqual(action);
  });
});

describe('leaving the customer field', () => {
  it.each<[string, boolean, boolean, 'create' | 'restore']>([
    ['Nikhil', false, false, 'create'],
    ['Nikhil', true, false, 'restore'],
    ['Nikhil', false, true, 'restore'],
    ['   ', false, false, 'restore'],
    ['', false, false, 'restore'],
  ])('text %j, chosen %s, exact match %s → %s', (text, chosen, exact, outcome) => {
    expect(leaveOutcome(text, chosen, exact)).toBe(outcome);
  });
});
