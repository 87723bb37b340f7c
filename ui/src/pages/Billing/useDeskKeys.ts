import { useEffect, useRef } from 'react';
import { focusKindOf } from '../../shell/keyboard';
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
  search: () => void;
  payment: () => void;
  preview: () => void;
}

/** A modal dialog (the desk's own or a message) holds the keyboard. */
const dialogOpen = () => document.querySelector('[role="dialog"][aria-modal="true"]') !== null;

/**
 * The desk's function keys that also work while a desk field has the focus (outside fields the
 * window-wide key handler sends them): F2 the stock search, F4 the payment.
 */
export function deskFieldKey(e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey'>, focus: ReturnType<typeof focusKindOf>, inDialog: boolean): 'F2' | 'F4' | null {
  if (e.ctrlKey || e.altKey || e.metaKey || e.shiftKey || inDialog) return null;
  if (e.key !== 'F2' && e.key !== 'F4') return null;
  return focus === 'text' || focus === 'multiline' || focus === 'select' ? e.key : null;
}

/**
 * The desk's keys: hotkey N adds a line, F2 opens the stock search, F3 goes to the customer, F4
 * opens the payment, F10 the print preview of the bill in progress; F2 and F4 work in the desk's
 * fields too. The shell's request focuses the customer field, and Enter with the focus nowhere
 * does too.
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
      else if (key === 'F2') act.current.search();
      else if (key === 'F3') focusCustomer();
      else if (key === 'F4') act.current.payment();
      else if (key === 'F10') act.current.preview();
    });
    const offFocus = focusCustomerField.listen(() => later(focusCustomer, FOCUS_ON_REQUEST_MS));
    const onKey = (e: KeyboardEvent) => {
      const fieldKey = e.defaultPrevented ? null : deskFieldKey(e, focusKindOf(document.activeElement), dialogOpen());
      if (fieldKey) {
        e.preventDefault();
        if (fieldKey === 'F2') act.current.search();
        else act.current.payment();
        return;
      }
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
