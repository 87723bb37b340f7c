import { useEffect, useState } from 'react';
import { qrPath } from '../../invoice/QrCode';

/** QR pictures already drawn, by their text: scrolling back or typing a search again draws none twice. */
const drawn = new Map<string, { d: string; count: number } | null>();
const KEPT = 600;

function draw(text: string): { d: string; count: number } | null {
  const known = drawn.get(text);
  if (known !== undefined) return known;
  const picture = qrPath(text, 'L');
  if (drawn.size >= KEPT) drawn.delete(drawn.keys().next().value!);
  drawn.set(text, picture);
  return picture;
}

/**
 * A row's small QR code (error correction L). It is drawn once the rows are on screen, so a page
 * of the list appears at once and its codes fill in a moment later.
 */
export function ListQr({ text, size }: { text: string; size: number }) {
  const [picture, setPicture] = useState(() => drawn.get(text));
  useEffect(() => {
    if (drawn.has(text)) return setPicture(drawn.get(text));
    // After the frame that shows the rows has been drawn.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => setPicture(draw(text)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [text]);
  if (!picture) return <span aria-hidden className="block animate-pulse rounded bg-slate-100" style={{ width: size, height: size }} />;
  return (
    <svg width={size} height={size} viewBox={`0 0 ${picture.count} ${picture.count}`} shapeRendering="crispEdges" role="img" aria-label="QR code" style={{ display: 'block' }}>
      <path d={picture.d} fill="#000000" />
    </svg>
  );
}
