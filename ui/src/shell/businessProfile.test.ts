import { describe, expect, it } from 'vitest';
import { BAD_GSTIN } from '../pages/Settings/settingChecks';
import { clearProfilePending, markProfilePending, profileChanges, profileFormOf, profilePending, type ProfileForm } from './businessProfile';
import { memoryStorage } from './testStorage';

const form = (over: Partial<ProfileForm> = {}): ProfileForm => ({
  shopName: ' Shree Laxmi Jewellers ',
  shopAddress: '14 Zaveri Bazaar, Surat',
  shopGstin: '24aakcs1234m1z2',
  gstNotRegistered: false,
  shopStateCode: '',
  shopPhone: '98250 11223',
  ...over,
});

describe('the business profile form', () => {
  it.each<[string, Partial<ProfileForm>, ReturnType<typeof profileChanges>]>([
    ['a registered shop: the state from its GSTIN', {}, { ok: true, value: { shopName: 'Shree Laxmi Jewellers', shopAddress: '14 Zaveri Bazaar, Surat',
      shopGstin: '24AAKCS1234M1Z2', gstNotRegistered: false, shopStateCode: '24', shopPhone: '98250 11223' } }],
    ['the GSTIN’s state over a state chosen before', { shopStateCode: '27' }, { ok: true, value: expect.objectContaining({ shopStateCode: '24' }) }],
    ['not registered: no GSTIN, the state chosen', { gstNotRegistered: true, shopGstin: '', shopStateCode: '27' },
      { ok: true, value: expect.objectContaining({ shopGstin: '', gstNotRegistered: true, shopStateCode: '27' }) }],
    ['no name', { shopName: ' ' }, { ok: false, error: 'Enter the shop name.' }],
    ['no address', { shopAddress: '' }, { ok: false, error: 'Enter the shop address.' }],
    ['no GSTIN and not said unregistered', { shopGstin: '' }, { ok: false, error: 'Enter the GSTIN, or tick "not registered".' }],
    ['a GSTIN of the wrong shape', { shopGstin: '24AAKCS1234M1Y2' }, { ok: false, error: BAD_GSTIN }],
    ['not registered without a state', { gstNotRegistered: true, shopGstin: '' }, { ok: false, error: 'Choose the state.' }],
    ['no phone', { shopPhone: '' }, { ok: false, error: 'Enter the shop phone number.' }],
  ])('%s', (_case, over, result) => {
    expect(profileChanges(form(over))).toEqual(result);
  });

  it('starts from the stored settings, the state from the GSTIN when none is stored', () => {
    expect(profileFormOf({ shopName: 'A', shopGstin: '27AAKCS1234M1Z2' })).toMatchObject({ shopName: 'A', shopStateCode: '27', gstNotRegistered: false });
    expect(profileFormOf({})).toEqual({ shopName: '', shopAddress: '', shopGstin: '', gstNotRegistered: false, shopStateCode: '', shopPhone: '' });
  });

  it('is asked once after set-up', () => {
    const storage = memoryStorage();
    expect(profilePending(storage)).toBe(false);
    markProfilePending(storage);
    expect(profilePending(storage)).toBe(true);
    clearProfilePending(storage);
    expect(profilePending(storage)).toBe(false);
  });
});
