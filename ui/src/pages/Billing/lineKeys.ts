import type { Metal } from '../../lib/computeLine';

/**
 * Moving through the line table from the keyboard. Every line is a row of fields in a fixed
 * order; gold lines have a HUID between purity and pieces. Enter goes to the next field, Right
 * at the end of a field's text and Left at its start go to the next or previous one, across
 * lines too.
 */

export type LineField =
  | 'name'
  | 'metal'
  | 'purity'
  | 'huid'
  | 'pcs'
  | 'gross'
  | 'less'
  | 'rate'
  | 'making'
  | 'makingType'
  | 'extra';

const GOLD_FIELDS: readonly LineField[] = ['name', 'metal', 'purity', 'huid', 'pcs', 'gross', 'less', 'rate', 'making', 'makingType', 'extra'];
const SILVER_FIELDS: readonly LineField[] = GOLD_FIELDS.filter((f) => f !== 'huid');

/** The fields of a line in keyboard order. */
export const lineFields = (metal: Metal): readonly LineField[] => (metal === 'Silver' ? SILVER_FIELDS : GOLD_FIELDS);

export interface RowShape {
  metal: Metal;
  /** Blank name, no gross weight and no extras. */
  untouched: boolean;
}

export interface LineKeyInput {
  key: string;
  /** Shift, Ctrl, Alt or Meta held: the key keeps its own meaning. */
  modified: boolean;
  row: number;
  field: LineField;
  rows: readonly RowShape[];
  /** The caret is at the start / end of the field's text (choice lists and buttons: both). */
  atStart: boolean;
  atEnd: boolean;
  /** The HUID field of this line is open (the key came from it, when `field` is "huid"). */
  huidOpen?: boolean;
}

export type LineKeyAction =
  | { kind: 'focus'; row: number; field: LineField }
  /** Open the line's HUID field and put the focus in it. */
  | { kind: 'openHuid'; row: number }
  /** Add a line copying the last one's making charge, and go to its name. */
  | { kind: 'addLine' }
  /** Drop the untouched line and go to the bill discount. */
  | { kind: 'removeLine'; row: number };

function step(input: LineKeyInput, direction: 1 | -1): LineKeyAction | null {
  const shape = input.rows[input.row];
  if (!shape) return null;
  const fields = lineFields(shape.metal);
  const i = fields.indexOf(input.field);
  if (i < 0) return null;
  const next = i + direction;
  if (next >= 0 && next < fields.length) return { kind: 'focus', row: input.row, field: fields[next]! };
  const otherRow = input.row + direction;
  const other = input.rows[otherRow];
  if (!other) return null;
  const otherFields = lineFields(other.metal);
  return { kind: 'focus', row: otherRow, field: direction === 1 ? otherFields[0]! : otherFields[otherFields.length - 1]! };
}

/** What a key does in a line's field, or null when it keeps its own meaning there. */
export function lineKeyAction(input: LineKeyInput): LineKeyAction | null {
  if (input.modified) return null;
  const shape = input.rows[input.row];
  if (!shape) return null;
  switch (input.key) {
    case 'ArrowRight':
      return input.atEnd ? step(input, 1) : null;
    case 'ArrowLeft':
      return input.atStart ? step(input, -1) : null;
    case 'Enter':
      break;
    default:
      return null;
  }
  switch (input.field) {
    case 'name':
      if (input.row > 0 && shape.untouched) return { kind: 'removeLine', row: input.row };
      break;
    case 'purity':
      if (shape.metal === 'Gold') return { kind: 'openHuid', row: input.row };
      return { kind: 'focus', row: input.row, field: 'pcs' };
    case 'huid':
      if (!input.huidOpen) return { kind: 'openHuid', row: input.row };
      return { kind: 'focus', row: input.row, field: 'pcs' };
    case 'extra':
      return { kind: 'addLine' };
  }
  return step(input, 1);
}

/** The DOM id of a line's field, so the table can move the focus by name. */
export const fieldId = (lineId: string, field: LineField): string => `line-${lineId}-${field}`;
