import { useEffect, useRef } from 'react';
import { billingHotkey, focusCustomerField } from '../../shell/signals';

export const CUSTOMER_FIELD_ID = 'customer-search-input';
/** After the shell asks for the customer field. */
export const FOCUS_ON_REQUEST_MS = 50;
/** After an empty desk opens. */
export const FOCUS_ON_OPEN_MS = 300;

/** Puts the focus in the customer field unless a dialog holds it. */
export function focusCustomer() {
  if (document.querySelector('[role="dialog"][aria-modal="true"]')) return;
  document.getElementById(CUSTOMER_FIELD_ID)?.focus();
}

/** Nothing that takes keys has the focus: no field, button or list. */
export function focusIsNowhere(): boolean {
  const el = document.activeElement;
  if (!el || el === document.body || el === document.documentElement) return true;
  if (el.closest('input, textarea, select, button, a[href], [role="listbox"], [role="option"], [role="dialog"], [contenteditable="true"]')) return false;
  return true;
}

export interface DeskKeyActions {
  newLine: () => void;
  payment: () => void;
  preview: () => void;
}

/**
 * The desk's keys outside its fields: hotkey N adds a line, F3 goes to the customer, F4 opens the
 * payment, F10 the print preview of the bill in progress; the shell's request focuses the
 * customer field, and Enter with the focus nowhere does too.
 */
export function useDeskKeys(actions: DeskKeyActions) {
  const act = useRef(actions);
  act.current = actions;

  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const later = (fn: () => void, ms: number) => {
      const t = setTimeout(() => {
        timers.delete(t);
        fn();
      }, ms);
      timers.add(t);
    };
    const offHotkey = billingHotkey.listen((key) => {
      if (key === 'N') act.current.newLine();
      else if (key === 'F3') focusCustomer();
      else if (key === 'F4') act.current.payment();
      else if (key === 'F10') act.current.preview();
    });
    const offFocus = focusCustomerField.listen(() => later(focusCustomer, FOCUS_ON_REQUEST_MS));
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Enter' || e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
      if (!focusIsNowhere()) return;
      e.preventDefault();
      focusCustomer();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      offHotkey();
      offFocus();
      window.removeEventListener('keydown', onKey);
      for (const t of timers) clearTimeout(t);
    };
  }, []);
}
