import { SECTIONS, type InvoiceSection, type PaperSize } from '../../../shell/printSettings';
import type { InvoicePaper } from '../../../invoice/types';

/** The section order as the builder lists it: the stored one, or the default when there is none. */
export const currentOrder = (order: readonly InvoiceSection[] | undefined): InvoiceSection[] =>
  order && order.length > 0 ? [...order] : [...SECTIONS];

/** The order with the section at `index` swapped with its neighbour above (-1) or below (+1); null at an end. */
export function moveSection(order: readonly InvoiceSection[], index: number, by: -1 | 1): InvoiceSection[] | null {
  const to = index + by;
  if (index < 0 || index >= order.length || to < 0 || to >= order.length) return null;
  const next = [...order];
  [next[index], next[to]] = [next[to]!, next[index]!];
  return next;
}

export const ZOOM_MIN = 0.6;
export const ZOOM_MAX = 1.5;

/** The preview zoom one 10% step in or out, kept within 60% to 150%. */
export function zoomStep(zoom: number, by: -1 | 1): number {
  const next = Math.round((zoom + by * 0.1) * 10) / 10;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, next));
}

/** The preview is A5 for A5 paper and A4 for everything else (a thermal receipt has no page). */
export const previewPaper = (paper: PaperSize | string | undefined): InvoicePaper => (paper === 'A5' ? 'A5' : 'A4');

/** Numbers in the element panel: at most 2 decimals. */
export const shown = (n: number | undefined): string => (n === undefined || !Number.isFinite(n) ? '' : String(Math.round(n * 100) / 100));
