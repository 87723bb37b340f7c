import { X } from 'lucide-react';
import { useEffect, useId, useRef, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export interface DialogProps {
  open: boolean;
  title: string;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  /** What takes the focus on opening; the first focusable element otherwise. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** A click outside the panel closes it. */
  closeOnOutsideClick?: boolean;
  width?: string;
  /** False: no close button, and Esc does nothing (a dialog that must be answered). */
  dismissible?: boolean;
  /** Shown over any other dialog open at the same time (asked before anything else). */
  onTop?: boolean;
}

/**
 * A modal panel: Esc and the close button call `onClose`, Tab stays inside, and the focus goes
 * back where it was when the dialog closes.
 */
export function Dialog({
  open,
  title,
  onClose,
  children,
  footer,
  initialFocus,
  closeOnOutsideClick = false,
  width = 'max-w-md',
  dismissible = true,
  onTop = false,
}: DialogProps) {
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useEffect(() => {
    if (!open) return;
    const before = document.activeElement as HTMLElement | null;
    const target = initialFocus?.current ?? panel.current?.querySelector<HTMLElement>(FOCUSABLE) ?? panel.current;
    target?.focus();
    return () => before?.focus?.();
  }, [open, initialFocus]);

  if (!open) return null;

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      e.preventDefault();
      if (dismissible) closeRef.current();
      return;
    }
    if (e.key !== 'Tab' || !panel.current) return;
    const items = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (items.length === 0) return;
    const first = items[0]!;
    const last = items[items.length - 1]!;
    if (e.shiftKey && document.activeElement === first) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && document.activeElement === last) {
      e.preventDefault();
      first.focus();
    }
  };

  return createPortal(
    <div
      className={`fixed inset-0 ${onTop ? 'z-[60]' : 'z-50'} flex items-center justify-center bg-slate-900/40 p-4 backdrop-blur-[2px]`}
      onMouseDown={(e) => {
        if (closeOnOutsideClick && dismissible && e.target === e.currentTarget) closeRef.current();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={onKeyDown}
        className={`flex max-h-full w-full flex-col ${width} rounded-2xl bg-white shadow-2xl ring-1 ring-slate-200 outline-none`}
      >
        <div className="flex shrink-0 items-center justify-between border-b border-slate-100 px-5 py-4">
          <h2 id={titleId} className="text-base font-semibold text-ink">
            {title}
          </h2>
          {dismissible && (
            <button
              type="button"
              aria-label="Close"
              onClick={() => closeRef.current()}
              className="rounded-md p-1 text-slate-400 hover:bg-slate-100 hover:text-slate-600"
            >
              <X size={18} />
            </button>
          )}
        </div>
        {/* On a short screen the body scrolls; the title and the buttons stay in view. */}
        <div className="min-h-0 overflow-y-auto px-5 py-4 text-sm text-slate-700">{children}</div>
        {footer && <div className="flex shrink-0 justify-end gap-2 border-t border-slate-100 px-5 py-3">{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}
