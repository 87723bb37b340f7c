import { amountInWords } from '../../invoice/amountInWords';
import { round2 } from '../../lib/money';
import { withoutSampleSeller, type PrintSettings } from '../../shell/printSettings';

/** A one-page slip handed over the counter: a pawn ticket, a repayment receipt, an instalment receipt. */
export interface Voucher {
  title: string;
  number: string;
  /** ISO date or local timestamp. */
  date: string;
  party: { name: string; phone?: string; address?: string };
  rows: [label: string, value: string][];
  /** Printed large, with the amount in words. */
  amount?: { label: string; value: number };
  /** Numbered lines, small print. */
  terms?: string[];
  licence?: string;
  signatures: string[];
}

export type VoucherShop = Pick<PrintSettings, 'shopName' | 'shopAddress' | 'shopPhone' | 'shopGstin'>;

/** The shop's own header lines; a detail not given (or only the built-in sample) is left out. */
export function shopHeader(shop: Partial<VoucherShop>): { name: string; lines: string[] } {
  const own = withoutSampleSeller(shop);
  const text = (v: string | undefined) => (v ?? '').trim();
  const contact = [text(own.shopPhone) && `Phone: ${text(own.shopPhone)}`, text(own.shopGstin) && `GSTIN: ${text(own.shopGstin)}`]
    .filter(Boolean)
    .join(' · ');
  return { name: text(own.shopName), lines: [text(own.shopAddress), contact].filter(Boolean) };
}

/** "Rupees Three Hundred and One and Fifty Paise Only": the amount to the paisa, in words. */
export function voucherWords(value: number): string {
  const words = amountInWords(round2(Math.abs(value)));
  return `Rupees ${words.endsWith(' Only') ? words : `${words} Only`}`;
}

/** The party lines under the name: phone and address, those given only. */
export function partyLines(party: Voucher['party']): string[] {
  return [party.phone?.trim() && `Phone: ${party.phone.trim()}`, party.address?.trim() ?? ''].filter((l): l is string => !!l);
}

/** A file name safe on every system: "PawnTicket_R-123456". */
export function voucherFileName(kind: string, number: string): string {
  return `${kind}_${number}`.replace(/[^A-Za-z0-9_.-]+/g, '-');
}
