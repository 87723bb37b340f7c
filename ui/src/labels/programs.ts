import { fieldTexts } from './items';
import { dots, printerSafe } from './text';
import type { LabelItem, PrinterProfile, TagTemplate } from './types';

/**
 * Tag programs for label and receipt printers. Labels go `columns` to a row; every code and
 * text is printer-safe.
 */

interface Placed {
  item: LabelItem;
  x: number;
  y: number;
}

function rows(t: TagTemplate, labels: readonly LabelItem[], dpi: number): Placed[][] {
  const cols = Math.max(1, t.columns);
  const out: Placed[][] = [];
  for (let i = 0; i < labels.length; i += cols) {
    out.push(
      labels.slice(i, i + cols).map((item, c) => ({
        item,
        x: dots(c * (t.widthMm + t.gapXmm), dpi) + dots(0.8, dpi),
        y: dots(0.6, dpi),
      })),
    );
  }
  return out;
}

const totalWidthMm = (t: TagTemplate) => {
  const cols = Math.max(1, t.columns);
  return Math.round((cols * t.widthMm + (cols - 1) * t.gapXmm) * 1000) / 1000;
};

const safeLines = (t: TagTemplate, item: LabelItem, shopName: string) =>
  fieldTexts(t, item, shopName).map(printerSafe).filter((l) => l !== '');

const dpiOf = (p: PrinterProfile) => p.dpi || 203;
const darknessOf = (p: PrinterProfile) => p.darkness ?? 8;

/** TSPL (TSC, TVS, Argox, Godex): lines ending CR LF. */
export function buildTspl(t: TagTemplate, p: PrinterProfile, labels: readonly LabelItem[], shopName: string): string {
  const dpi = dpiOf(p);
  const H = t.heightMm;
  const font = H <= 12 ? '1' : H <= 20 ? '2' : '3';
  const pitch = H <= 12 ? 14 : H <= 20 ? 22 : 26;
  // Inside a TSPL string a double quote is written \["].
  const quoted = (s: string) => s.replace(/"/g, '\\["]');
  const lines = [
    `SIZE ${totalWidthMm(t)} mm,${H} mm`,
    `GAP ${t.gapYmm} mm,0 mm`,
    'DIRECTION 1,0',
    'REFERENCE 0,0',
    `DENSITY ${darknessOf(p)}`,
    `SPEED ${p.speed ?? 4}`,
    'SET TEAR ON',
  ];
  for (const row of rows(t, labels, dpi)) {
    lines.push('CLS');
    for (const { item, x, y } of row) {
      const code = printerSafe(item.code);
      let tx = x;
      let ty = y;
      if (t.code === 'qr') {
        const cell = Math.max(1, Math.min(10, Math.floor(dots(Math.max(4, H - 1.5), dpi) / 29)));
        lines.push(`QRCODE ${x},${y},M,${cell},A,0,"${quoted(code)}"`);
        tx = x + cell * 29 + dots(1, dpi);
      } else if (t.code === 'code128') {
        const h = dots(Math.max(3, 0.32 * H), dpi);
        lines.push(`BARCODE ${x},${y},"128",${h},1,0,2,2,"${quoted(code)}"`);
        ty = y + h + dots(3, dpi);
      }
      safeLines(t, item, shopName).forEach((text, k) => {
        lines.push(`TEXT ${tx},${ty + k * pitch},"${font}",0,1,1,"${text.replace(/"/g, "'")}"`);
      });
    }
    lines.push('PRINT 1,1');
  }
  return lines.join('\r\n') + '\r\n';
}

/**
 * ZPL field data: "^" and "~" would start a command, so a text holding them is sent with ^FH
 * and those characters (and the escape "_" itself) as hex.
 */
function zplField(text: string): string {
  if (!/[\^~]/.test(text)) return `^FD${text}`;
  const hex = (c: string) => `_${c.charCodeAt(0).toString(16).toUpperCase()}`;
  return `^FH_^FD${text.replace(/[\^~_]/g, hex)}`;
}

/** ZPL (Zebra and compatibles): lines joined with LF. */
export function buildZpl(t: TagTemplate, p: PrinterProfile, labels: readonly LabelItem[], shopName: string): string {
  const dpi = dpiOf(p);
  const H = t.heightMm;
  const F = Math.max(12, dots(t.fontPt * 0.3528 * 1.1, dpi));
  const lines: string[] = [];
  for (const row of rows(t, labels, dpi)) {
    lines.push(`^XA^CI28^PW${dots(totalWidthMm(t), dpi)}^LL${dots(H, dpi)}^MD${darknessOf(p) - 8}`);
    for (const { item, x, y } of row) {
      const code = printerSafe(item.code);
      let tx = x;
      let ty = y;
      if (t.code === 'qr') {
        const m = Math.max(1, Math.min(10, Math.floor(dots(Math.max(4, H - 1.5), dpi) / 25)));
        lines.push(`^FO${x},${y}^BQN,2,${m}${zplField(`MA,${code}`)}^FS`);
        tx = x + m * 25 + dots(1, dpi);
      } else if (t.code === 'code128') {
        const h = dots(Math.max(3, 0.32 * H), dpi);
        lines.push(`^FO${x},${y}^BY2^BCN,${h},N,N,N${zplField(code)}^FS`);
        ty = y + h + dots(1, dpi);
      }
      safeLines(t, item, shopName).forEach((text, k) => {
        lines.push(`^FO${tx},${ty + k * (F + 2)}^A0N,${F},${F}${zplField(text)}^FS`);
      });
    }
    lines.push('^XZ');
  }
  return lines.join('\n');
}

const ascii = (s: string): number[] => Array.from(s, (c) => c.charCodeAt(0) & 0x7f);

/** ESC/POS (thermal receipt printers): one label after another, each fed and cut. */
export function buildEscPos(t: TagTemplate, _p: PrinterProfile, labels: readonly LabelItem[], shopName: string): Uint8Array {
  const out: number[] = [27, 64];
  for (const item of labels) {
    out.push(27, 97, 1);
    const code = printerSafe(item.code);
    if (t.code === 'qr') {
      const c = ascii(code);
      const n = c.length + 3;
      out.push(29, 40, 107, 4, 0, 49, 65, 50, 0);
      out.push(29, 40, 107, 3, 0, 49, 67, 6);
      out.push(29, 40, 107, 3, 0, 49, 69, 49);
      out.push(29, 40, 107, n % 256, Math.floor(n / 256), 49, 80, 48, ...c);
      out.push(29, 40, 107, 3, 0, 49, 81, 48);
      out.push(10);
    } else if (t.code === 'code128') {
      // The length travels in one byte.
      const c = ascii(`{B${code}`).slice(0, 255);
      out.push(29, 104, 60, 29, 119, 2, 29, 72, 2);
      out.push(29, 107, 73, c.length, ...c);
      out.push(10);
    }
    for (const line of safeLines(t, item, shopName)) out.push(...ascii(line), 10);
    out.push(10, 10, 29, 86, 66, 0);
  }
  return Uint8Array.from(out);
}
