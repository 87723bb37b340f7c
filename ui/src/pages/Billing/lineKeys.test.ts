import { describe, expect, it } from 'vitest';
import { lineFields, lineKeyAction, type LineKeyInput, type RowShape } from './lineKeys';

const gold: RowShape = { metal: 'Gold', untouched: false };
const silver: RowShape = { metal: 'Silver', untouched: false };
const blankGold: RowShape = { metal: 'Gold', untouched: true };

const press = (over: Partial<LineKeyInput>): LineKeyInput => ({
  key: 'Enter',
  modified: false,
  row: 0,
  field: 'name',
  rows: [gold, silver],
  atStart: true,
  atEnd: true,
  ...over,
});

describe('lineFields', () => {
  it('puts the HUID between purity and pieces on gold lines only', () => {
    expect(lineFields('Gold')).toEqual(['name', 'metal', 'purity', 'huid', 'pcs', 'gross', 'less', 'rate', 'making', 'makingType', 'extra']);
    expect(lineFields('Silver')).not.toContain('huid');
    expect(lineFields('Silver').indexOf('pcs')).toBe(lineFields('Silver').indexOf('purity') + 1);
  });
});

describe('lineKeyAction', () => {
  it.each<[string, Partial<LineKeyInput>, ReturnType<typeof lineKeyAction>]>([
    // Enter moves along the line.
    ['Enter in a name goes to the metal', {}, { kind: 'focus', row: 0, field: 'metal' }],
    ['Enter in the metal goes to the purity', { field: 'metal' }, { kind: 'focus', row: 0, field: 'purity' }],
    ['Enter in the pieces goes to the gross weight', { field: 'pcs' }, { kind: 'focus', row: 0, field: 'gross' }],
    ['Enter in the gross weight goes to the less weight', { field: 'gross' }, { kind: 'focus', row: 0, field: 'less' }],
    ['Enter in the making type goes to the extra', { field: 'makingType', row: 1 }, { kind: 'focus', row: 1, field: 'extra' }],
    // The purity → HUID → pieces flow.
    ['Enter on a gold purity opens the HUID field', { field: 'purity' }, { kind: 'openHuid', row: 0 }],
    ['Enter on a silver purity goes to the pieces', { field: 'purity', row: 1 }, { kind: 'focus', row: 1, field: 'pcs' }],
    ['Enter in the open HUID field goes to the pieces', { field: 'huid', huidOpen: true }, { kind: 'focus', row: 0, field: 'pcs' }],
    ['Enter on the closed HUID button opens it', { field: 'huid', huidOpen: false }, { kind: 'openHuid', row: 0 }],
    // The ends of a line.
    ['Enter in the extra adds a line', { field: 'extra', row: 1 }, { kind: 'addLine' }],
    ['Enter in an untouched later line removes it', { rows: [gold, blankGold] , row: 1 }, { kind: 'removeLine', row: 1 }],
    ['Enter in the untouched first line moves on', { rows: [blankGold] }, { kind: 'focus', row: 0, field: 'metal' }],
    ['Enter in a typed-in later line moves on', { row: 1 }, { kind: 'focus', row: 1, field: 'metal' }],
    // Arrows only at the ends of the text.
    ['Right at the end of the text moves on', { key: 'ArrowRight', field: 'gross', atStart: false }, { kind: 'focus', row: 0, field: 'less' }],
    ['Right inside the text stays', { key: 'ArrowRight', field: 'gross', atEnd: false }, null],
    ['Left at the start moves back', { key: 'ArrowLeft', field: 'pcs', atEnd: false }, { kind: 'focus', row: 0, field: 'huid' }],
    ['Left inside the text stays', { key: 'ArrowLeft', field: 'pcs', atStart: false }, null],
    ['Left from a silver line’s pieces skips the missing HUID', { key: 'ArrowLeft', field: 'pcs', row: 1 }, { kind: 'focus', row: 1, field: 'purity' }],
    ['Right from the purity reaches the HUID button', { key: 'ArrowRight', field: 'purity' }, { kind: 'focus', row: 0, field: 'huid' }],
    ['Right off the end of a line goes to the next name', { key: 'ArrowRight', field: 'extra' }, { kind: 'focus', row: 1, field: 'name' }],
    ['Left off the start of a line goes to the previous extra', { key: 'ArrowLeft', row: 1 }, { kind: 'focus', row: 0, field: 'extra' }],
    ['Right off the last line stays', { key: 'ArrowRight', field: 'extra', row: 1 }, null],
    ['Left off the first line stays', { key: 'ArrowLeft' }, null],
    // Other keys and modifiers keep their meaning.
    ['Shift+Enter is not taken', { modified: true }, null],
    ['Tab is not taken', { key: 'Tab' }, null],
    ['a field the line does not have is not taken', { key: 'ArrowRight', field: 'huid', row: 1 }, null],
    ['a line that is not there is not taken', { row: 5 }, null],
  ])('%s', (_name, over, expected) => {
    expect(lineKeyAction(press(over))).toEqual(expected);
  });
});
