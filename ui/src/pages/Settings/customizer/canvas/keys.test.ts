import { describe, expect, it } from 'vitest';
import { canvasKeyAction, type KeyPress } from './keys';

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({ key, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods });

describe('canvasKeyAction', () => {
  it.each<[string, KeyPress, boolean, ReturnType<typeof canvasKeyAction>]>([
    ['Ctrl+Z undoes', press('z', { ctrlKey: true }), false, { kind: 'undo' }],
    ['Cmd+Z undoes', press('z', { metaKey: true }), false, { kind: 'undo' }],
    ['Ctrl+Shift+Z redoes', press('Z', { ctrlKey: true, shiftKey: true }), false, { kind: 'redo' }],
    ['Ctrl+Y redoes', press('y', { ctrlKey: true }), true, { kind: 'redo' }],
    ['Ctrl+D duplicates', press('d', { ctrlKey: true }), true, { kind: 'duplicate' }],
    ['Ctrl+D with nothing chosen is left alone', press('d', { ctrlKey: true }), false, null],
    ['Esc lets go', press('Escape'), true, { kind: 'deselect' }],
    ['Esc with nothing chosen is left alone', press('Escape'), false, null],
    ['Delete removes', press('Delete'), true, { kind: 'delete' }],
    ['Backspace removes', press('Backspace'), true, { kind: 'delete' }],
    ['right by 1', press('ArrowRight'), true, { kind: 'nudge', dx: 1, dy: 0 }],
    ['up by 10 with Shift', press('ArrowUp', { shiftKey: true }), true, { kind: 'nudge', dx: 0, dy: -10 }],
    ['left by 1', press('ArrowLeft'), true, { kind: 'nudge', dx: -1, dy: 0 }],
    ['down by 10', press('ArrowDown', { shiftKey: true }), true, { kind: 'nudge', dx: 0, dy: 10 }],
    ['arrows with nothing chosen', press('ArrowDown'), false, null],
    ['a letter', press('a'), true, null],
    ['Ctrl+arrow is not a nudge', press('ArrowDown', { ctrlKey: true }), true, null],
    ['Alt+arrow is not a nudge', press('ArrowDown', { altKey: true }), true, null],
    ['Ctrl+Alt+Z is not undo', press('z', { ctrlKey: true, altKey: true }), true, null],
  ])('%s', (_name, e, selected, action) => {
    expect(canvasKeyAction(e, selected)).toEqual(action);
  });
});
