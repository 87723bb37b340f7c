import { gstinStateCode } from '../lib/gstStates';
import { safeStorage, type KeyValueStorage } from '../lib/store';
import { checkShopGstin } from '../pages/Settings/settingChecks';
import type { PrintSettings } from './printSettings';

/** The business profile asked for on the first sign-in after set-up. */

export const PROFILE_PENDING_KEY = 'orvenil.askBusinessProfile';
const defaultStorage = safeStorage(() => globalThis.localStorage);

/** Set-up has just made the Super Admin: the next sign-in asks for the business profile. */
export const markProfilePending = (storage: KeyValueStorage = defaultStorage) => storage.setItem(PROFILE_PENDING_KEY, '1');
export const profilePending = (storage: KeyValueStorage = defaultStorage) => storage.getItem(PROFILE_PENDING_KEY) === '1';
export const clearProfilePending = (storage: KeyValueStorage = defaultStorage) => storage.removeItem(PROFILE_PENDING_KEY);

export interface ProfileForm {
  shopName: string;
  shopAddress: string;
  shopGstin: string;
  gstNotRegistered: boolean;
  shopStateCode: string;
  shopPhone: string;
}

export const profileFormOf = (s: Partial<PrintSettings>): ProfileForm => ({
  shopName: s.shopName ?? '',
  shopAddress: s.shopAddress ?? '',
  shopGstin: s.shopGstin ?? '',
  gstNotRegistered: s.gstNotRegistered === true,
  shopStateCode: s.shopStateCode ?? gstinStateCode(s.shopGstin) ?? '',
  shopPhone: s.shopPhone ?? '',
});

/**
 * The settings to store from the form, or the first thing wrong with it, in the order the form
 * asks. A GSTIN's first two digits are the state.
 */
export function profileChanges(form: ProfileForm): { ok: true; value: Partial<PrintSettings> } | { ok: false; error: string } {
  const shopName = form.shopName.trim();
  const shopAddress = form.shopAddress.trim();
  const shopPhone = form.shopPhone.trim();
  if (!shopName) return { ok: false, error: 'Enter the shop name.' };
  if (!shopAddress) return { ok: false, error: 'Enter the shop address.' };
  let shopGstin = '';
  let shopStateCode = form.shopStateCode.trim();
  if (!form.gstNotRegistered) {
    const checked = checkShopGstin(form.shopGstin);
    if (!checked.ok) return { ok: false, error: checked.error };
    if (!checked.value.gstin) return { ok: false, error: 'Enter the GSTIN, or tick "not registered".' };
    shopGstin = checked.value.gstin;
    shopStateCode = checked.value.stateCode ?? shopStateCode;
  }
  if (!shopStateCode) return { ok: false, error: 'Choose the state.' };
  if (!shopPhone) return { ok: false, error: 'Enter the shop phone number.' };
  return { ok: true, value: { shopName, shopAddress, shopGstin, gstNotRegistered: form.gstNotRegistered, shopStateCode, shopPhone } };
}
