import type { AttachTarget } from '../phoneScanner';
import type { PageName, ScannerContext } from './types';

export const LOGIN_HINT = 'Log in on the desktop to start scanning.';

/** What the desktop is ready for, from who is signed in and which screen has registered. */
export function scannerContext(state: { signedIn: boolean; page: PageName | null; attachTarget: AttachTarget | null }): ScannerContext {
  if (!state.signedIn) {
    return { page: 'login', mode: 'idle', label: 'Desktop is locked', hint: LOGIN_HINT, attachTarget: null };
  }
  if (state.page === 'billing') {
    return {
      page: 'billing',
      mode: 'billing',
      label: 'Instant Billing',
      hint: 'Scan a tag to add the item to the bill on the desktop.',
      attachTarget: null,
    };
  }
  if (state.page === 'inventory') {
    const target = state.attachTarget;
    return {
      page: 'inventory',
      mode: 'registry',
      label: 'Tag Registry',
      hint: target ? `Scan the new tag for ${target.name}.` : 'Scan a new tag to add it to Bulk Inventory on the desktop.',
      attachTarget: target,
    };
  }
  return {
    page: 'other',
    mode: 'idle',
    label: 'Waiting for the desktop',
    hint: 'Open Billing (instant billing) or Inventory (tag registry) on the desktop.',
    attachTarget: null,
  };
}
