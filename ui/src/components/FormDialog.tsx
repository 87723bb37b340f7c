import type { ReactNode, RefObject } from 'react';
import { Button } from './Button';
import { Dialog } from './Dialog';

export interface FormDialogProps {
  open: boolean;
  title: string;
  onClose: () => void;
  /** Called by the primary button and by Enter in a field. */
  onSubmit: () => void | Promise<void>;
  submitLabel: string;
  /** The primary button's text while the work is under way. */
  busyLabel: string;
  /** While true the dialog stays open and both buttons are held. */
  busy: boolean;
  /** Holds the primary button back for another reason (a list not loaded yet, a figure out of range). */
  submitDisabled?: boolean;
  error?: string | null;
  width?: string;
  initialFocus?: RefObject<HTMLElement | null>;
  /** Buttons at the left of the footer, before Cancel. */
  footerStart?: ReactNode;
  /** The form's layout. */
  className?: string;
  children: ReactNode;
}

/** A dialog around one form: Cancel and a primary button below it, and the error of the last try at its foot. */
export function FormDialog({
  open,
  title,
  onClose,
  onSubmit,
  submitLabel,
  busyLabel,
  busy,
  submitDisabled = false,
  error,
  width,
  initialFocus,
  footerStart,
  className = 'flex flex-col gap-4',
  children,
}: FormDialogProps) {
  return (
    <Dialog
      open={open}
      title={title}
      onClose={() => !busy && onClose()}
      width={width}
      initialFocus={initialFocus}
      footer={
        <>
          {footerStart}
          <Button onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="primary" onClick={() => void onSubmit()} disabled={busy || submitDisabled}>
            {busy ? busyLabel : submitLabel}
          </Button>
        </>
      }
    >
      <form
        className={className}
        onSubmit={(e) => {
          e.preventDefault();
          void onSubmit();
        }}
      >
        {children}
        {error && (
          <p role="alert" className="text-sm text-red-600">
            {error}
          </p>
        )}
        {/* Enter in a field submits even though the visible button sits outside the form. */}
        <button type="submit" hidden aria-hidden tabIndex={-1} />
      </form>
    </Dialog>
  );
}
