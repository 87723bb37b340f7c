/**
 * The keyboard and leaving rules of the customer field, apart from the component so they can be
 * tested on their own. Options are the matching customers, then the "Create" entry when shown.
 */

export interface PickerState {
  open: boolean;
  /** How many options the list shows. */
  count: number;
  highlight: number;
}

export type PickerAction =
  | { kind: 'open' }
  | { kind: 'highlight'; index: number }
  | { kind: 'take'; index: number }
  | { kind: 'close' }
  | { kind: 'leave' };

/** What a key does in the field; null for keys the field leaves alone. */
export function pickerKey(key: string, s: PickerState): PickerAction | null {
  const last = s.count - 1;
  switch (key) {
    case 'ArrowDown':
      if (!s.open) return { kind: 'open' };
      return { kind: 'highlight', index: Math.max(0, Math.min(last, s.highlight + 1)) };
    case 'ArrowUp':
      if (!s.open) return null;
      return { kind: 'highlight', index: Math.max(0, s.highlight - 1) };
    case 'Enter':
      if (!s.open || s.count === 0) return { kind: 'leave' };
      return { kind: 'take', index: Math.max(0, Math.min(last, s.highlight)) };
    case 'Escape':
      return s.open ? { kind: 'close' } : null;
    default:
      return null;
  }
}

/**
 * Leaving the field: with text typed that names nobody exactly and no customer chosen, the
 * customer dialog opens with that text; otherwise the text goes back to the chosen name.
 */
export function leaveOutcome(text: string, chosen: boolean, exactMatch: boolean): 'create' | 'restore' {
  return text.trim() !== '' && !exactMatch && !chosen ? 'create' : 'restore';
}
