import type { NoticeOptions } from '../notify';
import { checkNumber } from './number';
import type { NumberStatus, StatusStore } from './status';
import { SEND_TEXTS as T } from './texts';

export const API_ADDRESS = 'https://api.whatsapp.com/send';
export const WEB_ADDRESS = 'https://web.whatsapp.com/send';
/** How long the question whether the chat opened stays up. */
export const ASK_DURATION_MS = 20_000;

type Notice = (message: string, options?: NoticeOptions) => unknown;

/** What sending needs from around it; the app's own in `sendWhatsApp`, fakes in tests. */
export interface SendDeps {
  store: StatusStore;
  /** The window shell's link opener (the system's default handler); rejects when it cannot. */
  openUrl(url: string): Promise<void>;
  /** Opens the address in a new browser window; false when no window opened. */
  openWindow(url: string): boolean;
  confirm(text: string): Promise<boolean>;
  notify: { error: Notice; info: Notice; success: Notice };
  log?: (message: string, error: unknown) => void;
}

const parseStamp = (stamp: string | null | undefined): Date | null => {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(stamp ?? '');
  if (!m) return null;
  const at = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return Number.isNaN(at.getTime()) || at.getDate() !== Number(m[3]) ? null : at;
};

/** When a number was marked, as "5 Mar 2026"; "earlier" when the time is not known. */
export function markedOn(stamp: string | null | undefined): string {
  const at = parseStamp(stamp);
  return at ? at.toLocaleDateString('en-IN', { day: 'numeric', month: 'short', year: 'numeric' }) : T.earlier;
}

/** The day of a mark in lists, as "05 Mar 2026"; the stored text when it is not a date. */
export function markedDay(stamp: string | null | undefined): string {
  const at = parseStamp(stamp);
  return at ? at.toLocaleDateString('en-IN', { day: '2-digit', month: 'short', year: 'numeric' }) : (stamp ?? '');
}

/** The click-to-chat query: the number and the message, ready to send. */
export function chatQuery(number: string, text: string): string {
  return `phone=${number}&text=${encodeURIComponent(text)}`;
}

/**
 * Opens WhatsApp with `text` ready for the number: checks the number, warns about a number
 * marked as not on WhatsApp, and afterwards asks once whether the chat opened. True when
 * WhatsApp (app or web) was opened.
 */
export function createSender(deps: SendDeps) {
  const log = deps.log ?? ((message, error) => console.error(message, error));

  const remember = async (number: string, status: NumberStatus): Promise<boolean> => {
    try {
      return await deps.store.record(number, status);
    } catch (error) {
      log('WhatsApp status error:', error);
      return false;
    }
  };

  return async function send(phone: string, text: string): Promise<boolean> {
    const check = checkNumber(phone);
    if (!check.valid) {
      deps.notify.error(T.cannotSend(check.error), { detail: T.updateNumber });
      return false;
    }
    const number = check.formattedPhone;

    let stored: string | undefined;
    try {
      const found = await deps.store.read(number);
      stored = found?.status;
      if (found?.status === 'no' && !(await deps.confirm(T.markedNo(number, markedOn(found.checkedAt))))) return false;
    } catch (error) {
      // Not knowing the answer only means asking again afterwards.
      log('WhatsApp status error:', error);
    }

    const query = chatQuery(number, text);
    try {
      await deps.openUrl(`${API_ADDRESS}?${query}`);
    } catch (error) {
      log('WhatsApp open error:', error);
      let opened = false;
      try {
        opened = deps.openWindow(`${WEB_ADDRESS}?${query}`);
      } catch (webError) {
        log('WhatsApp open error:', webError);
      }
      if (!opened) {
        deps.notify.error(T.couldNotOpen);
        return false;
      }
    }

    if (stored === 'yes') {
      deps.notify.info(T.opening(number));
    } else {
      deps.notify.info(T.didItOpen(number), {
        detail: T.tellOnce,
        duration: ASK_DURATION_MS,
        actions: [
          { label: T.yesOpened, onClick: () => void remember(number, 'yes') },
          {
            label: T.notOnWhatsApp,
            onClick: () =>
              void remember(number, 'no').then((kept) => {
                if (kept) deps.notify.success(T.noted);
              }),
          },
        ],
      });
    }
    return true;
  };
}
