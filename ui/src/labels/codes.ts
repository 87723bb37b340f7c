import JsBarcode from 'jsbarcode';
import { create } from 'qrcode';

/**
 * The codes on a tag as SVG text, so the same picture goes into the preview and the printed
 * page with no canvas or DOM needed. Each answers null when the code cannot be encoded.
 */

/** A QR code (error correction M, no quiet zone) of `sideMm` a side. */
export function qrSvg(code: string, sideMm: number): string | null {
  if (!code) return null;
  let modules;
  try {
    modules = create(code, { errorCorrectionLevel: 'M' }).modules;
  } catch {
    return null;
  }
  let d = '';
  for (let row = 0; row < modules.size; row++) {
    for (let col = 0; col < modules.size; col++) if (modules.get(row, col)) d += `M${col} ${row}h1v1h-1z`;
  }
  const side = `${Math.round(sideMm * 1000) / 1000}mm`;
  return (
    `<svg class="qr" xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}" viewBox="0 0 ${modules.size} ${modules.size}" ` +
    `shape-rendering="crispEdges"><path d="${d}" fill="#000"/></svg>`
  );
}

/** The bars of a Code 128 symbol as ones and zeros, or null when the text cannot be encoded. */
export function code128Modules(code: string): string | null {
  if (!code) return null;
  let valid = true;
  const target: { encodings?: { data: string }[] } = {};
  try {
    JsBarcode(target, code, { format: 'CODE128', displayValue: false, margin: 0, valid: (v: boolean) => (valid = v) });
  } catch {
    return null;
  }
  const data = target.encodings?.map((e) => e.data).join('') ?? '';
  return valid && data ? data : null;
}

/**
 * A Code 128 barcode (bar width 1.6, height 40, no text, no margin) stretched to the full width
 * of its box and to `heightMm`.
 */
export function code128Svg(code: string, heightMm: number): string | null {
  const bars = code128Modules(code);
  if (!bars) return null;
  const bw = 1.6;
  let d = '';
  for (let i = 0; i < bars.length; ) {
    if (bars[i] !== '1') {
      i++;
      continue;
    }
    let j = i;
    while (bars[j] === '1') j++;
    d += `M${Math.round(i * bw * 10) / 10} 0h${Math.round((j - i) * bw * 10) / 10}v40h-${Math.round((j - i) * bw * 10) / 10}z`;
    i = j;
  }
  return (
    `<svg class="bar" xmlns="http://www.w3.org/2000/svg" width="100%" height="${Math.round(heightMm * 1000) / 1000}mm" ` +
    `viewBox="0 0 ${Math.round(bars.length * bw * 10) / 10} 40" preserveAspectRatio="none" shape-rendering="crispEdges">` +
    `<path d="${d}" fill="#000"/></svg>`
  );
}
