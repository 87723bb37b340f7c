import { showMessage } from '../../components/MessageBox';
import { dbExecute } from '../../lib/db';
import { guardMessage } from '../../lib/paymentChecks';
import { randomUuid } from '../../lib/uuid';
import { navigationGuard } from '../../shell/navigationGuard';
import { sessionStore } from '../../shell/sessionStore';
import { settingsStore } from '../../shell/settingsStore';
import { billStore } from '../../stores/billStore';
import { draftFailedMessage, saveDraft } from './draftSave';
import { clearDesk, deskStore } from './deskStore';

/** What the desk does with the bill as a whole: drafts and leaving. */

export const GUARD_LABELS = {
  save: 'Keep bill open & continue',
  draft: 'Save as draft & continue',
  discard: 'Discard bill',
} as const;

/**
 * Saves the bill as a draft and goes on editing it. Quietly (for the guard): no message boxes.
 * Answers whether it was stored.
 */
export async function saveDraftNow(quiet: boolean): Promise<boolean> {
  try {
    const result = await saveDraft(billStore.get(), deskStore.get(), settingsStore.get().gstConfig, sessionStore.get().user?.id, {
      execute: dbExecute,
      uuid: randomUuid,
      now: () => new Date(),
    });
    if (result.kind === 'empty') {
      if (!quiet) await showMessage(result.message);
      return false;
    }
    billStore.setEditingBill(result.editing);
    if (!quiet) await showMessage(result.message, 'Draft saved');
    return true;
  } catch (error) {
    if (!quiet) await showMessage(draftFailedMessage(error));
    else console.error('Failed to save draft:', error);
    return false;
  }
}

/** Asks before leaving the desk with a bill in progress. Answers the unregister function. */
export function registerDeskGuard(): () => void {
  return navigationGuard.register({
    pending: () => guardMessage(billStore.get().items),
    labels: GUARD_LABELS,
    run: async (choice) => {
      switch (choice) {
        case 'save':
          return true;
        case 'draft':
          if (!(await saveDraftNow(true))) return false;
          clearDesk();
          return true;
        case 'discard':
          clearDesk();
          return true;
      }
    },
  });
}
