import { describe, expect, it } from 'vitest';
import { partyLines, shopHeader, voucherFileName, voucherWords } from './voucher';

describe('voucher pieces', () => {
  it.each([
    [300, 'Rupees Three Hundred Only'],
    [301.5, 'Rupees Three Hundred and One and Fifty Paise Only'],
    [150000, 'Rupees One Lakh Fifty Thousand Only'],
    [0, 'Rupees Zero Only'],
  ])('words of %s keep the paise', (value, words) => {
    expect(voucherWords(value)).toBe(words);
  });

  it('prints only the shop details given, never the built-in sample ones', () => {
    expect(shopHeader({ shopName: 'Lakshmi Jewellers', shopAddress: ' ', shopPhone: '98450 12345', shopGstin: '' })).toEqual({
      name: 'Lakshmi Jewellers',
      lines: ['Phone: 98450 12345'],
    });
    expect(shopHeader({ shopName: 'ORVENIL ZODIZEZUD', shopAddress: '123 Main Street, City, State, 123456', shopPhone: '+91 9876543210', shopGstin: '22AAAAA0000A1Z5' })).toEqual({
      name: '',
      lines: [],
    });
    expect(shopHeader({ shopName: 'A', shopAddress: 'MG Road, Pune', shopPhone: '1', shopGstin: '27ABCDE1234F1Z5' }).lines).toEqual([
      'MG Road, Pune',
      'Phone: 1 · GSTIN: 27ABCDE1234F1Z5',
    ]);
  });

  it('lists the party phone and address that are given', () => {
    expect(partyLines({ name: 'Asha', phone: '9876543210', address: '' })).toEqual(['Phone: 9876543210']);
    expect(partyLines({ name: 'Asha' })).toEqual([]);
  });

  it('makes file names without spaces or slashes', () => {
    expect(voucherFileName('PawnTicket', 'R-123456')).toBe('PawnTicket_R-123456');
    expect(voucherFileName('Receipt', 'R 1/2')).toBe('Receipt_R-1-2');
  });
});
