import { Button } from './Button';

const small = '!px-2.5 !py-1 text-xs whitespace-nowrap';

/** Where a page of `size` rows starting at `offset` sits in a list of `count`; null when one page holds it all. */
export function pageSpan(offset: number, size: number, count: number) {
  if (count <= size) return null;
  return {
    first: offset + 1,
    last: Math.min(offset + size, count),
    previous: offset === 0 ? null : Math.max(0, offset - size),
    next: offset + size >= count ? null : offset + size,
  };
}

export interface PagerProps {
  /** The first row of the page shown, counted from 0. */
  offset: number;
  size: number;
  count: number;
  onOffset: (offset: number) => void;
  /** How the total is written after "of". */
  formatCount?: (count: number) => string;
  className?: string;
}

/** "Showing 1–50 of 120" with Previous and Next; nothing when the list fits on one page. */
export function Pager({ offset, size, count, onOffset, formatCount = String, className = '' }: PagerProps) {
  const span = pageSpan(offset, size, count);
  if (!span) return null;
  return (
    <div className={`flex items-center gap-2 text-xs text-slate-500 ${className}`}>
      <span>{`Showing ${span.first}–${span.last} of ${formatCount(count)}`}</span>
      <Button className={small} disabled={span.previous === null} onClick={() => span.previous !== null && onOffset(span.previous)}>
        Previous
      </Button>
      <Button className={small} disabled={span.next === null} onClick={() => span.next !== null && onOffset(span.next)}>
        Next
      </Button>
    </div>
  );
}
