import { describe, expect, it } from 'vitest';
import { frameKeyAction, globalKeyAction, isBlockedKey, type FocusKind, type KeyInput } from './keyboard';
import { defaultShortcuts } from './settingsStore';

const key = (k: string, mods: Partial<KeyInput> = {}): KeyInput => ({ key: k, ctrlKey: false, altKey: false, metaKey: false, ...mods });

describe('frame shortcuts', () => {
  const s = defaultShortcuts();
  it.each([
    ['n', 'other', s, 'newBill'],
    ['D', 'other', s, 'dayBook'],
    ['c', 'other', s, 'creditModule'],
    ['x', 'other', s, null],
    ['n', 'text', s, null],
    ['n', 'select', s, null],
    ['n', 'editable', s, null],
    ['n', 'other', { ...s, enabled: false }, null],
    ['d', 'other', { ...s, newBill: 'd', dayBook: 'D' }, 'newBill'], // the first match wins
  ] as const)('%s with focus %s → %s', (k, focus, shortcuts, action) => {
    expect(frameKeyAction(key(k), shortcuts, focus)).toBe(action);
  });

  it('does nothing while a modifier is held', () => {
    for (const mods of [{ ctrlKey: true }, { altKey: true }, { metaKey: true }]) {
      expect(frameKeyAction(key('n', mods), s, 'other')).toBeNull();
    }
  });
});

describe('global keys', () => {
  it.each<[KeyInput, string, FocusKind, ReturnType<typeof globalKeyAction>]>([
    [key('F1'), '/customers', 'text', { kind: 'help' }],
    [key('n', { ctrlKey: true }), '/inventory', 'text', { kind: 'newBill' }],
    [key('i', { ctrlKey: true }), '/dashboard', 'other', { kind: 'goto', path: '/inventory' }],
    [key('i', { ctrlKey: true }), '/inventory', 'other', null],
    [key('k', { ctrlKey: true }), '/customers', 'other', null],
    [key('F4'), '/dashboard', 'other', { kind: 'hotkey', hotkey: 'F4' }],
    [key('s', { ctrlKey: true }), '/dashboard', 'other', { kind: 'hotkey', hotkey: 'Ctrl+S' }],
    [key('F9'), '/dashboard', 'text', { kind: 'hotkey', hotkey: 'F9' }],
    [key('F4'), '/dashboard', 'multiline', { kind: 'hotkey', hotkey: 'F4' }],
    [key('s', { ctrlKey: true }), '/dashboard', 'text', null],
    [key('F10'), '/dashboard', 'select', null],
    [key('F2'), '/inventory', 'other', null],
    [key('s', { ctrlKey: true }), '/inventory', 'other', null],
    [key('F4', { altKey: true }), '/dashboard', 'other', null],
    [key('n'), '/dashboard', 'other', null],
  ])('%j on %s (%s)', (input, path, focus, action) => {
    expect(globalKeyAction(input, path, focus)).toEqual(action);
  });
});

describe('input guards', () => {
  it.each<[KeyInput, FocusKind, boolean]>([
    [key('ArrowLeft', { altKey: true }), 'text', true],
    [key('ArrowRight', { altKey: true }), 'other', true],
    [key('ArrowLeft'), 'other', false],
    [key('Backspace'), 'other', true],
    [key('Backspace'), 'select', true],
    [key('Backspace'), 'text', false],
    [key('Backspace'), 'multiline', false],
    [key('Backspace'), 'editable', false],
  ])('%j with focus %s blocked: %s', (input, focus, blocked) => {
    expect(isBlockedKey(input, focus)).toBe(blocked);
  });
});
