import type { BillingHotkey } from './signals';
import type { Shortcuts } from './settingsStore';

/** What holds the keyboard focus, as far as shortcuts care. */
export type FocusKind = 'text' | 'multiline' | 'select' | 'editable' | 'other';

export interface KeyInput {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

const NOT_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);

export function focusKindOf(element: Element | null | undefined): FocusKind {
  if (!element) return 'other';
  const tag = element.tagName;
  if (tag === 'INPUT') return NOT_TEXT_INPUTS.has((element as HTMLInputElement).type) ? 'other' : 'text';
  if (tag === 'TEXTAREA') return 'multiline';
  if (tag === 'SELECT') return 'select';
  if ((element as HTMLElement).isContentEditable) return 'editable';
  return 'other';
}

const typing = (focus: FocusKind) => focus !== 'other';

export type FrameAction = 'newBill' | 'dayBook' | 'creditModule';

/** The frame's single-letter shortcuts: only with no modifier held and the focus outside fields. */
export function frameKeyAction(input: KeyInput, shortcuts: Shortcuts, focus: FocusKind): FrameAction | null {
  if (!shortcuts.enabled || input.ctrlKey || input.altKey || input.metaKey || typing(focus)) return null;
  const key = input.key.toUpperCase();
  for (const action of ['newBill', 'dayBook', 'creditModule'] as const) {
    const letter = (shortcuts[action] ?? '').toUpperCase();
    if (letter && key === letter) return action;
  }
  return null;
}

export type GlobalAction =
  | { kind: 'help' }
  | { kind: 'newBill' }
  | { kind: 'goto'; path: '/inventory' | '/customers' }
  | { kind: 'hotkey'; hotkey: BillingHotkey };

const FUNCTION_HOTKEYS: Record<string, BillingHotkey> = { F2: 'F2', F3: 'F3', F4: 'F4', F9: 'F9', F10: 'F10' };

/** The keys that work everywhere; null where the key does not act (its normal effect stays). */
export function globalKeyAction(input: KeyInput, path: string, focus: FocusKind): GlobalAction | null {
  if (input.key === 'F1') return { kind: 'help' };
  const ctrlOnly = input.ctrlKey && !input.altKey && !input.metaKey;
  const letter = input.key.length === 1 ? input.key.toLowerCase() : '';
  if (ctrlOnly && letter === 'n') return { kind: 'newBill' };
  if (ctrlOnly && letter === 'i') return path === '/inventory' ? null : { kind: 'goto', path: '/inventory' };
  if (ctrlOnly && letter === 'k') return path === '/customers' ? null : { kind: 'goto', path: '/customers' };

  const hotkey = ctrlOnly && letter === 's' ? 'Ctrl+S' : !input.ctrlKey && !input.altKey && !input.metaKey ? FUNCTION_HOTKEYS[input.key] : undefined;
  if (!hotkey || path !== '/dashboard') return null;
  // A function key types nothing, so it acts from a text field too (a cashier typing a weight
  // goes straight to payment with F4); a selection list keeps its own keys, and Ctrl+S in a
  // field stays with the field.
  if (focus === 'select') return null;
  if (hotkey === 'Ctrl+S' && (focus === 'text' || focus === 'multiline')) return null;
  return { kind: 'hotkey', hotkey };
}

/** Keys the window never lets through: history moves, and Backspace outside editable places. */
export function isBlockedKey(input: KeyInput, focus: FocusKind): boolean {
  if (input.altKey && (input.key === 'ArrowLeft' || input.key === 'ArrowRight')) return true;
  if (input.key === 'Backspace') return !(focus === 'text' || focus === 'multiline' || focus === 'editable');
  return false;
}

/** The mouse's back/forward (and fourth/fifth) buttons. */
export const isBlockedMouseButton = (button: number) => button >= 3 && button <= 5;

/** Drops are swallowed unless they land in an upload area or on an input field. */
export function dropAllowed(target: EventTarget | null): boolean {
  const el = target as Element | null;
  if (!el || typeof el.closest !== 'function') return false;
  return Boolean(el.closest('[data-upload-area]') || el.closest('input'));
}

/** Installs the window-wide input guards; answers a function that removes them. */
export function installInputGuards(win: Window = window): () => void {
  const onContextMenu = (e: Event) => e.preventDefault();
  const onKey = (e: KeyboardEvent) => {
    if (isBlockedKey(e, focusKindOf(win.document.activeElement))) e.preventDefault();
  };
  const onMouse = (e: MouseEvent) => {
    if (isBlockedMouseButton(e.button)) e.preventDefault();
  };
  const onDrag = (e: DragEvent) => {
    if (!dropAllowed(e.target)) {
      e.preventDefault();
      if (e.dataTransfer) e.dataTransfer.dropEffect = 'none';
    }
  };
  const listeners: [string, EventListener][] = [
    ['contextmenu', onContextMenu],
    ['keydown', onKey as EventListener],
    ['mousedown', onMouse as EventListener],
    ['mouseup', onMouse as EventListener],
    ['auxclick', onMouse as EventListener],
    ['dragover', onDrag as EventListener],
    ['drop', onDrag as EventListener],
  ];
  for (const [name, fn] of listeners) win.addEventListener(name, fn, true);
  return () => {
    for (const [name, fn] of listeners) win.removeEventListener(name, fn, true);
  };
}
