import { formatIndian } from '../format';

/** The name messages carry when the shop has not entered its own in the print settings. */
export const FALLBACK_SHOP_NAME = 'Orvenil Zodizezud';

/** The configured shop name, or the fixed one when none is set. */
export function shopLabel(shopName?: string | null): string {
  return shopName?.trim() || FALLBACK_SHOP_NAME;
}

/** The reminder of an outstanding balance, sent from the credit screen. */
export function paymentReminderText(name: string, amount: number, shopName?: string | null): string {
  return [
    `*${shopLabel(shopName).toUpperCase()}* 🪙`,
    '_Payment Reminder_',
    '',
    `Dear *${name}*,`,
    '',
    `This is a gentle reminder regarding your outstanding balance of *₹${formatIndian(amount, 2)}*.`,
    '',
    'Kindly settle the payment at your earliest convenience.',
    '',
    '*Payment Modes Accepted:*',
    '• Cash / UPI / NetBanking / Card.',
    '',
    '_Thank you for your continued trust and business!_',
  ].join('\n');
}

/** The wish sent from the billing desk's birthday banner. */
export function birthdayWishText(name: string, shopName?: string | null): string {
  const shop = shopLabel(shopName);
  return [
    '🎉 *HAPPY BIRTHDAY!* 🎂',
    '',
    `Dear *${name}*,`,
    '',
    `*${shop}* wishes you a joyful birthday filled with happiness, health, and prosperity!`,
    '',
    'Visit our showroom today for an exclusive birthday gift & discount on your next jewelry purchase! ✨',
    '',
    '_Warm Regards,_',
    `*${shop}*`,
  ].join('\n');
}

/** The greeting sent from the customer list. */
export function greetingText(name: string, shopName?: string | null): string {
  return `Hello ${name}, greetings from ${shopLabel(shopName)}!`;
}

/** What sending says on the way. */
export const SEND_TEXTS = {
  cannotSend: (reason: string) => `Can't send on WhatsApp: ${reason}`,
  updateNumber: "Update the customer's mobile number and try again.",
  markedNo: (number: string, when: string) =>
    `+${number} was marked as NOT on WhatsApp (${when}).\n\nOpen WhatsApp anyway?`,
  earlier: 'earlier',
  couldNotOpen: 'Could not open WhatsApp. Make sure WhatsApp or a web browser is installed.',
  didItOpen: (number: string) => `Did the chat with +${number} open in WhatsApp?`,
  tellOnce: 'Tell the app once; it remembers for next time.',
  yesOpened: 'Yes, it opened',
  notOnWhatsApp: 'Not on WhatsApp',
  noted: 'Noted — you will be warned before messaging this number again.',
  opening: (number: string) => `Opening WhatsApp for +${number}…`,
} as const;
