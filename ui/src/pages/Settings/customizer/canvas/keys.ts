/** What a key press on the open Canvas tab does. */

export type CanvasKeyAction =
  | { kind: 'undo' }
  | { kind: 'redo' }
  | { kind: 'deselect' }
  | { kind: 'delete' }
  | { kind: 'duplicate' }
  | { kind: 'nudge'; dx: number; dy: number };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

const ARROWS: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

/**
 * Ctrl/Cmd+Z undoes, with Shift redoes, Ctrl+Y redoes; with an element chosen: Esc lets it go,
 * Delete or Backspace removes it, Ctrl+D duplicates it, arrows move it by 1 (10 with Shift).
 * Null: the key is not the canvas's.
 */
export function canvasKeyAction(e: KeyPress, hasSelection: boolean): CanvasKeyAction | null {
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const command = e.ctrlKey || e.metaKey;
  if (command && !e.altKey) {
    if (key === 'z') return e.shiftKey ? { kind: 'redo' } : { kind: 'undo' };
    if (key === 'y' && !e.shiftKey) return { kind: 'redo' };
    if (key === 'd' && hasSelection && !e.shiftKey) return { kind: 'duplicate' };
    return null;
  }
  if (!hasSelection || e.altKey) return null;
  if (key === 'Escape') return { kind: 'deselect' };
  if (key === 'Delete' || key === 'Backspace') return { kind: 'delete' };
  const arrow = ARROWS[key];
  if (arrow) {
    const step = e.shiftKey ? 10 : 1;
    return { kind: 'nudge', dx: arrow[0] * step, dy: arrow[1] * step };
  }
  return null;
}

/** True while typing in a field, where keys belong to the field. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).closest !== 'function') return false;
  const el = target as HTMLElement;
  return !!el.closest('input, textarea, select, [contenteditable=""], [contenteditable="true"]');
}
