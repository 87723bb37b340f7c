import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';

export interface RowWindow {
  /** First and one past the last row to draw. */
  first: number;
  last: number;
  /** Space standing in for the rows above and below. */
  padTop: number;
  padBottom: number;
  /** The scroll area's inner width, for laying out grid columns. */
  width: number;
}

/**
 * Which of `count` rows of fixed height are in view in the scrolling element `ref`, with a few
 * more either side, so long lists draw only what shows.
 */
export function useWindowedRows(ref: RefObject<HTMLElement | null>, count: number, rowHeight: number, overscan = 6): RowWindow {
  const [view, setView] = useState({ top: 0, height: 800, width: 1000 });

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    let frame = 0;
    const read = () => {
      frame = 0;
      setView((v) =>
        v.top === el.scrollTop && v.height === el.clientHeight && v.width === el.clientWidth
          ? v
          : { top: el.scrollTop, height: el.clientHeight, width: el.clientWidth },
      );
    };
    const later = () => {
      if (!frame) frame = requestAnimationFrame(read);
    };
    read();
    el.addEventListener('scroll', later, { passive: true });
    const resize = new ResizeObserver(later);
    resize.observe(el);
    return () => {
      el.removeEventListener('scroll', later);
      resize.disconnect();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [ref]);

  const first = Math.min(count, Math.max(0, Math.floor(view.top / rowHeight) - overscan));
  const last = Math.min(count, Math.ceil((view.top + view.height) / rowHeight) + overscan);
  return { first, last, padTop: first * rowHeight, padBottom: Math.max(0, count - last) * rowHeight, width: view.width };
}

/**
 * The window over a list read page by page: back to its top when `resetKey` changes (new
 * filters), and the rows in view asked for with `need` as they come into view.
 */
export function usePagedWindow(
  ref: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  need: (first: number, last: number) => void,
  resetKey: string,
): RowWindow {
  const w = useWindowedRows(ref, count, rowHeight);
  useEffect(() => {
    if (ref.current) ref.current.scrollTop = 0;
  }, [ref, resetKey]);
  useEffect(() => {
    if (w.last > w.first) need(w.first, w.last);
  }, [w.first, w.last, need, count]);
  return w;
}
