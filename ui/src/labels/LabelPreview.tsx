import { useEffect, useRef, useState } from 'react';

/**
 * A label document shown as it prints, scaled to the width it is given (up to `maxScale`, since
 * tags are small). The document runs no scripts: the frame is sandboxed.
 */
export function LabelPreview({ html, label, maxScale = 3, maxHeight }: { html: string; label: string; maxScale?: number; maxHeight?: number }) {
  const box = useRef<HTMLDivElement>(null);
  const frame = useRef<HTMLIFrameElement>(null);
  const [natural, setNatural] = useState<{ w: number; h: number } | null>(null);
  const [width, setWidth] = useState(0);

  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    setWidth(el.clientWidth);
    return () => observer.disconnect();
  }, []);

  const measure = () => {
    const doc = frame.current?.contentDocument;
    if (!doc?.body) return;
    // Pages are as wide as the widest page; the body's padding stays in.
    const pages = [...doc.querySelectorAll<HTMLElement>('.page')];
    const w = Math.max(0, ...pages.map((p) => p.offsetWidth)) + 2 * parseFloat(getComputedStyle(doc.body).paddingLeft || '0');
    // The body's own height: the frame's viewport may still be the last document's size.
    setNatural({ w: Math.ceil(w), h: Math.ceil(doc.body.getBoundingClientRect().height) });
  };

  // Scaled to the width; a tall document (an A4 sheet) scrolls within `maxHeight`.
  const scale = natural && width ? Math.min(maxScale, width / natural.w) : 1;
  return (
    <div ref={box} className="w-full overflow-x-hidden overflow-y-auto rounded-lg border border-slate-200 bg-slate-50" style={{ maxHeight, scrollbarGutter: 'stable' }}>
      <div style={{ width: natural ? natural.w * scale : '100%', height: natural ? natural.h * scale : 120, margin: '0 auto', overflow: 'hidden' }}>
        <iframe
          ref={frame}
          title={label}
          sandbox="allow-same-origin"
          srcDoc={html}
          onLoad={measure}
          tabIndex={-1}
          style={{
            border: 0,
            display: 'block',
            width: natural ? natural.w : 800,
            height: natural ? natural.h : 120,
            transform: `scale(${scale})`,
            transformOrigin: '0 0',
            visibility: natural ? 'visible' : 'hidden',
          }}
        />
      </div>
    </div>
  );
}
