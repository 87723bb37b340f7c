import { SWATCHES } from '../../../../invoice/design';

/** "#" and 3 or 6 hexadecimal digits. */
export const isHexColour = (text: string): boolean => /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(text.trim());

export const NONE = 'transparent';

/** What the colour picker can show: 6 digits (a 3-digit colour spelt out), white for none or anything odd. */
export function pickerValue(colour: string | undefined): string {
  const c = (colour ?? '').trim();
  if (/^#[0-9a-f]{6}$/i.test(c)) return c.toLowerCase();
  if (/^#[0-9a-f]{3}$/i.test(c)) return `#${[...c.slice(1)].map((d) => d + d).join('')}`.toLowerCase();
  return '#ffffff';
}

/** The swatches beside a colour field: the shop's accent first, then the rest without it. */
export function swatchesFor(accent: string): string[] {
  const first = isHexColour(accent) ? accent.trim() : null;
  const rest = SWATCHES.filter((s) => !first || s.toLowerCase() !== first.toLowerCase());
  return first ? [first, ...rest] : [...rest];
}
