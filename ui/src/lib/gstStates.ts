/** Indian states and union territories with their GST state codes (the first two digits of a GSTIN). */

export interface GstState {
  code: string;
  name: string;
}

export const GST_STATES: readonly GstState[] = [
  { code: '01', name: 'Jammu And Kashmir' },
  { code: '02', name: 'Himachal Pradesh' },
  { code: '03', name: 'Punjab' },
  { code: '04', name: 'Chandigarh' },
  { code: '05', name: 'Uttarakhand' },
  { code: '06', name: 'Haryana' },
  { code: '07', name: 'Delhi' },
  { code: '08', name: 'Rajasthan' },
  { code: '09', name: 'Uttar Pradesh' },
  { code: '10', name: 'Bihar' },
  { code: '11', name: 'Sikkim' },
  { code: '12', name: 'Arunachal Pradesh' },
  { code: '13', name: 'Nagaland' },
  { code: '14', name: 'Manipur' },
  { code: '15', name: 'Mizoram' },
  { code: '16', name: 'Tripura' },
  { code: '17', name: 'Meghalaya' },
  { code: '18', name: 'Assam' },
  { code: '19', name: 'West Bengal' },
  { code: '20', name: 'Jharkhand' },
  { code: '21', name: 'Odisha' },
  { code: '22', name: 'Chhattisgarh' },
  { code: '23', name: 'Madhya Pradesh' },
  { code: '24', name: 'Gujarat' },
  { code: '26', name: 'Dadra And Nagar Haveli And Daman And Diu' },
  { code: '27', name: 'Maharashtra' },
  { code: '29', name: 'Karnataka' },
  { code: '30', name: 'Goa' },
  { code: '31', name: 'Lakshadweep' },
  { code: '32', name: 'Kerala' },
  { code: '33', name: 'Tamil Nadu' },
  { code: '34', name: 'Puducherry' },
  { code: '35', name: 'Andaman And Nicobar Islands' },
  { code: '36', name: 'Telangana' },
  { code: '37', name: 'Andhra Pradesh' },
  { code: '38', name: 'Ladakh' },
];

const byName = new Map(GST_STATES.map((s) => [s.name.toLowerCase(), s.code]));

/** The state code of a state name in any case ("gujarat" → "24"); null when it is not a state. */
export function stateCodeOf(name: string | null | undefined): string | null {
  return byName.get((name ?? '').trim().toLowerCase()) ?? null;
}

/** The state of a two-digit code ("7" reads as "07"); null when there is none. */
export function stateOfCode(code: string | null | undefined): GstState | null {
  const given = (code ?? '').trim();
  if (!/^\d{1,2}$/.test(given)) return null;
  return GST_STATES.find((s) => s.code === given.padStart(2, '0')) ?? null;
}

/** "27-Maharashtra": a place of supply as the invoice and the returns write it; empty when unknown. */
export function placeOfSupplyText(code: string | null | undefined): string {
  const state = stateOfCode(code);
  return state ? `${state.code}-${state.name}` : '';
}

/** The state code a GSTIN begins with, when it begins with two digits of a state. */
export const gstinStateCode = (gstin: string | null | undefined): string | null => {
  const head = (gstin ?? '').trim().slice(0, 2);
  return /^\d{2}$/.test(head) && stateOfCode(head) ? head : null;
};

/** The shop's state: the one chosen in the settings, else the one its GSTIN begins with. */
export function shopStateCodeOf(settings: { shopStateCode?: string | null; shopGstin?: string | null }): string | null {
  return stateOfCode(settings.shopStateCode)?.code ?? gstinStateCode(settings.shopGstin);
}

/** A customer's state code: from their GSTIN, else their state's name; null when neither tells. */
export function customerStateCode(customer: { gstin?: string | null; state?: string | null } | null | undefined): string | null {
  if (!customer) return null;
  return gstinStateCode(customer.gstin) ?? stateCodeOf(customer.state);
}
