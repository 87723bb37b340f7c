import { LANGUAGE_NAMES } from './texts';
import type { PrinterProfile, TagShape, TagTemplate } from './types';

/** How printers and tag sizes read in lists. */

/** "Counter TSC · TSPL" in the printer list of the print dialog. */
export const profileChoice = (p: PrinterProfile): string => `${p.name} · ${LANGUAGE_NAMES[p.language]}`;

export const SHAPE_WORDS: Record<TagShape, string> = { rect: 'rectangle', rounded: 'rounded', round: 'round', dumbbell: 'dumbbell' };

const num = (n: number) => String(Math.round(n * 1000) / 1000);

/** "TSPL · 192.168.1.50:9100 · 203 dpi · Jewellery tag 95 × 12 mm (dumbbell)". */
export function profileSummary(p: PrinterProfile, templateName: string): string {
  let where: string;
  if (p.language === 'system') where = LANGUAGE_NAMES.system;
  else {
    const how =
      p.connection === 'network'
        ? `${p.host ?? ''}:${p.port || 9100}`
        : p.connection === 'serial'
          ? `${p.serialPort ?? ''} @ ${p.baud || 9600}`
          : p.printer?.trim() || 'choose printer';
    where = `${p.language.toUpperCase()} · ${how} · ${p.dpi} dpi`;
  }
  return `${where} · ${templateName}`;
}

/** "38.1 × 21.2 mm · rounded · 5 across · A4 13 rows · Barcode". */
export function templateSummary(t: TagTemplate): string {
  const code = t.code === 'qr' ? 'QR' : t.code === 'code128' ? 'Barcode' : 'no code';
  const sheet = t.sheet ? ` · A4 ${t.sheet.rows} rows` : '';
  return `${num(t.widthMm)} × ${num(t.heightMm)} mm · ${SHAPE_WORDS[t.shape]} · ${t.columns} across${sheet} · ${code}`;
}

/** The LIKE pattern for "contains", with the wildcards of the text taken literally. */
export const containsPattern = (text: string): string => `%${text.trim().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
