import { formatIndian, toNumber } from '../lib/format';
import { shopLabel } from '../lib/whatsapp/texts';
import type { BillView } from '../invoice/types';
import { shortDate } from '../invoice/values';

/** The WhatsApp message that sends a customer the summary of their bill. */
export function shareText(bill: BillView, shopName: string | undefined, now: Date = new Date()): string {
  const number = bill.billNumber.trim();
  return [
    `*${shopLabel(shopName).toUpperCase()}* 🪙`,
    `Hello *${bill.customer?.name?.trim() || 'Valued Customer'}*,`,
    '',
    `Here is your ${bill.isQuotation ? 'Estimate' : 'Invoice'} ${number ? `#${number}` : ''} summary:`,
    `• Date: ${shortDate(bill.date, now)}`,
    `• Payable Amount: *₹${formatIndian(toNumber(bill.finalPayable), 2)}*`,
    '',
    'Thank you for shopping with us!',
  ].join('\n');
}
