/** In-window signals from the frame to the billing desk. */

export const BILLING_HOTKEYS = ['N', 'F2', 'F3', 'F4', 'F9', 'F10', 'Ctrl+S'] as const;
export type BillingHotkey = (typeof BILLING_HOTKEYS)[number];

type Listener<T> = (value: T) => void;

function channel<T>() {
  const listeners = new Set<Listener<T>>();
  return {
    send(value: T) {
      for (const l of [...listeners]) l(value);
    },
    listen(l: Listener<T>): () => void {
      listeners.add(l);
      return () => listeners.delete(l);
    },
  };
}

/** A billing hotkey pressed while the desk is shown. */
export const billingHotkey = channel<BillingHotkey>();
/** Put the focus in the desk's customer field. */
export const focusCustomerField = channel<void>();
/** Empty the bill in progress without asking (Ctrl+N). */
export const clearBillInProgress = channel<void>();
