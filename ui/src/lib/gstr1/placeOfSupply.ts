import { GST_STATES, stateCodeOf } from '../gstStates';

/** The shop's details the return is made from. */
export interface Gstr1Settings {
  shopName?: string;
  shopGstin?: string | null;
  shopStateCode?: string | null;
  /** Aggregate annual turnover of the last financial year, in rupees (0 when not told). */
  annualTurnover?: number;
}

const nameOfCode = new Map(GST_STATES.map((s) => [s.code, s.name]));

/** A one- or two-digit code as two digits; anything else is no code. */
function twoDigits(code: string | null | undefined): string | null {
  const text = (code ?? '').trim();
  return /^\d{1,2}$/.test(text) ? text.padStart(2, '0') : null;
}

/** The two digits a GSTIN begins with, whichever state they name. */
function gstinHead(gstin: string | null | undefined): string | null {
  const head = (gstin ?? '').trim().slice(0, 2);
  return /^\d{2}$/.test(head) ? head : null;
}

/** The shop's state code: the one chosen in the settings, else the one its GSTIN begins with. */
export function shopCode(settings: Gstr1Settings): string | null {
  return twoDigits(settings.shopStateCode) ?? gstinHead(settings.shopGstin);
}

/** The buyer's state code: from their GSTIN, else their state's name. */
export function buyerCode(buyer: { gstin?: unknown; state?: unknown }): string | null {
  const gstin = typeof buyer.gstin === 'string' ? buyer.gstin : null;
  const state = typeof buyer.state === 'string' ? buyer.state : null;
  return gstinHead(gstin) ?? stateCodeOf(state);
}

/**
 * The state a supply is made in. A bill taxed with IGST was supplied outside the shop's state: in
 * the buyer's state (else the shop's, when the buyer's is not known). A bill taxed with CGST and
 * SGST, or not taxed, was supplied in the shop's own state whichever state the buyer lives in (a
 * sale over the counter); the buyer's state stands in only while the shop's is not set.
 */
export function supplyStateCode(
  buyer: { gstin?: unknown; state?: unknown },
  interState: boolean,
  settings: Gstr1Settings,
): string | null {
  const theirs = buyerCode(buyer);
  const ours = shopCode(settings);
  return interState ? (theirs ?? ours) : (ours ?? theirs);
}

/** "27-Maharashtra"; a code that names no state keeps an empty name ("97-"); no code gives "". */
export function placeOfSupplyLabel(code: string | null): string {
  return code === null ? '' : `${code}-${nameOfCode.get(code) ?? ''}`;
}
