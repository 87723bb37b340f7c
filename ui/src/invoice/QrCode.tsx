import { create } from 'qrcode';
import { useMemo } from 'react';

/** The dark modules of a QR code as one SVG path over a `count` × `count` grid; null when the text cannot be encoded. */
export function qrPath(text: string, level: 'L' | 'M'): { d: string; count: number } | null {
  if (!text) return null;
  try {
    const { modules } = create(text, { errorCorrectionLevel: level });
    let d = '';
    for (let row = 0; row < modules.size; row++) {
      for (let col = 0; col < modules.size; col++) if (modules.get(row, col)) d += `M${col} ${row}h1v1h-1z`;
    }
    return { d, count: modules.size };
  } catch {
    return null;
  }
}

/**
 * A QR code drawn as SVG (error correction M, no background), so it prints and goes into a
 * PDF as sharp as the text around it. Text too long for a QR code draws nothing.
 */
export function QrCode({ text, size, color = '#000000' }: { text: string; size: number; color?: string }) {
  const path = useMemo(() => qrPath(text, 'M'), [text]);
  if (!path) return null;
  return (
    <svg
      width={size}
      height={size}
      viewBox={`0 0 ${path.count} ${path.count}`}
      shapeRendering="crispEdges"
      role="img"
      aria-label="QR code"
      style={{ display: 'block' }}
    >
      <path d={path.d} fill={color} />
    </svg>
  );
}
