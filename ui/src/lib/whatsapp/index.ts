import { host } from '../../host';
import { notify } from '../notify';
import { settingsStore } from '../../shell/settingsStore';
import { createSender } from './send';
import { dbStatusStore } from './status';
import * as texts from './texts';

export { checkNumber, statusKey, type NumberCheck } from './number';
export { createSender, markedDay, markedOn, type SendDeps } from './send';
export { clearNotOnWhatsApp, listNotOnWhatsApp, type MarkedNumber } from './status';
export { FALLBACK_SHOP_NAME, shopLabel } from './texts';

/** The shop name of the print settings ('' when none is set). */
export const configuredShopName = (): string => settingsStore.get().printSettings.shopName ?? '';

/** Opens a new browser window without giving it a handle back to the app. */
function openWindow(url: string): boolean {
  const opened = window.open(url, '_blank');
  if (!opened) return false;
  try {
    opened.opener = null;
  } catch {
    // a window of another origin may refuse; it is open all the same
  }
  return true;
}

const send = createSender({
  store: dbStatusStore,
  openUrl: (url) => host().openUrl(url),
  openWindow,
  confirm: (text) => host().confirm(text, { title: 'WhatsApp' }),
  notify,
});

/** Opens WhatsApp with the message ready for the number; true when it was opened. */
export function sendWhatsApp(phone: string, text: string): Promise<boolean> {
  return send(phone, text);
}

// The texts carry the print settings' shop name unless the caller names one.
export const paymentReminderText = (name: string, amount: number, shopName: string = configuredShopName()) =>
  texts.paymentReminderText(name, amount, shopName);
export const birthdayWishText = (name: string, shopName: string = configuredShopName()) =>
  texts.birthdayWishText(name, shopName);
export const greetingText = (name: string, shopName: string = configuredShopName()) => texts.greetingText(name, shopName);
