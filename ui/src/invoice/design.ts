import type { DesignElement, DesignElementType } from './types';

/** What the invoice customizer offers for the free design layer. */

export const DESIGN_FONTS = [
  { label: 'Inter', value: 'Inter, sans-serif' },
  { label: 'Outfit', value: 'Outfit, sans-serif' },
  { label: 'Playfair', value: '"Playfair Display", Georgia, serif' },
  { label: 'Cinzel', value: 'Cinzel, Georgia, serif' },
  { label: 'Georgia', value: 'Georgia, serif' },
  { label: 'Times', value: '"Times New Roman", serif' },
  { label: 'Arial', value: 'Arial, sans-serif' },
  { label: 'Mono', value: 'ui-monospace, monospace' },
] as const;

export const SWATCHES = [
  '#000000', '#1E293B', '#475569', '#94A3B8', '#E2E8F0', '#FFFFFF', '#C9A84C',
  '#8A6D3B', '#B45309', '#800000', '#BE123C', '#1D4ED8', '#047857',
] as const;

let counter = 0;

/** "el_" + the time in ms and a running counter, both in base 36. */
export function newElementId(now: number = Date.now()): string {
  counter += 1;
  return `el_${now.toString(36)}_${counter.toString(36)}`;
}

/** A new element of `type` with its starting size and fields, at (60, 60) unless placed. */
export function createElement(
  type: DesignElementType,
  at: { x: number; y: number } = { x: 60, y: 60 },
  accent = '#C9A84C',
  id: string = newElementId(),
): DesignElement {
  const base = { id, x: at.x, y: at.y, opacity: 1, rotation: 0 };
  switch (type) {
    case 'text':
      return {
        ...base, type, w: 220, h: 28, text: 'Double-click to edit', fontSize: 14, fontWeight: 500, color: '#1E293B',
        align: 'left', fontFamily: DESIGN_FONTS[0].value, lineHeight: 1.25,
      };
    case 'line':
      return { ...base, type, w: 240, h: 2, stroke: accent, strokeWidth: 2, dash: 'solid' };
    case 'rect':
      return { ...base, type, w: 200, h: 100, fill: 'transparent', stroke: accent, strokeWidth: 2, dash: 'solid', radius: 6 };
    case 'ellipse':
      return { ...base, type, w: 120, h: 120, fill: 'transparent', stroke: accent, strokeWidth: 2, dash: 'solid' };
    case 'image':
      return { ...base, type, w: 140, h: 100, fit: 'contain' };
    case 'qr':
      return { ...base, type, w: 96, h: 96, qr: 'upi://pay?pa=shop@upi&am={{finalPayable}}', color: '#000000' };
  }
}

const TYPE_NAMES: Record<Exclude<DesignElementType, 'text'>, string> = {
  line: 'Line',
  rect: 'Rectangle',
  ellipse: 'Circle',
  image: 'Image',
  qr: 'QR code',
};

/** The element's name in lists: its own name, a text's first 28 characters, or its kind. */
export function elementDisplayName(el: DesignElement): string {
  if (el.name) return el.name;
  if (el.type === 'text') return el.text.replace(/\s+/g, ' ').trim().slice(0, 28) || 'Text';
  return TYPE_NAMES[el.type];
}
