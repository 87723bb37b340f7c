import { describe, expect, it } from 'vitest';
import { deskFieldKey } from './useDeskKeys';

const key = (k: string, mods: Partial<Record<'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey', boolean>> = {}) => ({
  key: k, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...mods,
});

describe('function keys in the desk fields', () => {
  it.each<[ReturnType<typeof key>, 'text' | 'multiline' | 'select' | 'other', boolean, 'F2' | 'F4' | null]>([
    [key('F4'), 'text', false, 'F4'],
    [key('F4'), 'select', false, 'F4'],
    [key('F2'), 'multiline', false, 'F2'],
    // Outside fields the window-wide handler sends them already.
    [key('F4'), 'other', false, null],
    // A dialog (payment, message, search) keeps its own keys.
    [key('F4'), 'text', true, null],
    [key('F4', { ctrlKey: true }), 'text', false, null],
    [key('F3'), 'text', false, null],
    [key('Enter'), 'text', false, null],
  ])('%j with focus %s, dialog %s → %s', (e, focus, dialog, action) => {
    expect(deskFieldKey(e, focus, dialog)).toBe(action);
  });
});
