import { createElement, newElementId } from '../../../../invoice/design';
import type { DesignElement, DesignElementType, TextElement } from '../../../../invoice/types';

/** Changes to the design layer's element list; each gives a new list and leaves the old one as it was. */

/** Where the next new element goes: 60 + 14 × (elements mod 8) on both axes, so new ones fan out. */
export function nextPlace(count: number): { x: number; y: number } {
  const at = 60 + 14 * (count % 8);
  return { x: at, y: at };
}

export type AddKind = DesignElementType | 'heading' | { field: string };

/** A new element of the kind the "Add to page" buttons offer, placed after `count` others. */
export function newElement(kind: AddKind, count: number, accent: string, id: string = newElementId()): DesignElement {
  const at = nextPlace(count);
  if (kind === 'heading') {
    const text = createElement('text', at, accent, id) as TextElement;
    return { ...text, text: 'Heading', fontSize: 26, fontWeight: 800, h: 38, w: 300, color: accent };
  }
  if (typeof kind === 'object') {
    const text = createElement('text', at, accent, id) as TextElement;
    return { ...text, text: `{{${kind.field}}}`, w: 240 };
  }
  return createElement(kind, at, accent, id);
}

export function patchElement(list: readonly DesignElement[], id: string, patch: Partial<DesignElement>): DesignElement[] {
  return list.map((el) => (el.id === id ? ({ ...el, ...patch } as DesignElement) : el));
}

export const removeElement = (list: readonly DesignElement[], id: string): DesignElement[] => list.filter((el) => el.id !== id);

/** A copy 16 px right and down, unlocked, just above the original. */
export function duplicateElement(list: readonly DesignElement[], id: string, newId: string = newElementId()): { list: DesignElement[]; copy: DesignElement } | null {
  const at = list.findIndex((el) => el.id === id);
  if (at < 0) return null;
  const original = list[at]!;
  const copy = { ...original, id: newId, x: original.x + 16, y: original.y + 16, locked: false } as DesignElement;
  return { list: [...list.slice(0, at + 1), copy, ...list.slice(at + 1)], copy };
}

export type Order = 'front' | 'forward' | 'backward' | 'back';

/** The element moved in the drawing order: later in the list is drawn on top. */
export function reorder(list: readonly DesignElement[], id: string, order: Order): DesignElement[] {
  const at = list.findIndex((el) => el.id === id);
  if (at < 0) return [...list];
  const to = { front: list.length - 1, back: 0, forward: Math.min(list.length - 1, at + 1), backward: Math.max(0, at - 1) }[order];
  const rest = list.filter((_, i) => i !== at);
  return [...rest.slice(0, to), list[at]!, ...rest.slice(to)];
}

/** The element moved by (dx, dy); a locked one stays. */
export function nudge(list: readonly DesignElement[], id: string, dx: number, dy: number): DesignElement[] {
  return list.map((el) => (el.id === id && !el.locked ? { ...el, x: el.x + dx, y: el.y + dy } : el));
}
