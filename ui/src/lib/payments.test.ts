import { describe, expect, it } from 'vitest';
import {
  cleanAmountTyping,
  cleanLast4,
  detailSummary,
  entriesToSave,
  entryFromForm,
  formAfterAdd,
  freshPaymentForm,
  nextDetailField,
  type PaymentEntry,
  type PaymentForm,
  typedAmount,
} from './payments';

const AT = '2025-03-14T11:20:05';
const form = (over: Partial<PaymentForm>): PaymentForm => ({ ...freshPaymentForm(), ...over });

// Every detail field filled in, so each mode shows which of them it keeps.
const everything: Partial<PaymentForm> = {
  upiApp: 'PhonePe',
  refId: ' UTR77 ',
  bankName: 'HDFC Bank',
  cardType: 'Credit Card',
  cardHolderName: 'Asha Rani',
  cardLast4: '4321',
  chequeNo: '000123',
  chequeDate: '2025-03-20',
};

describe('the amount typed', () => {
  it.each<[string, number | null]>([
    ['12000', 12000],
    ['0.50', 0.5],
    ['.5', 0.5],
    ['0', null],
    ['', null],
    ['12.3.4', null],
  ])('%j reads as %j', (text, amount) => {
    expect(typedAmount(text)).toBe(amount);
  });

  it.each([
    ['1e5', '15'],
    ['-200', '200'],
    ['+7,000.456', '7000.45'],
    ['12.5.1', '12.51'],
  ])('typing %j keeps %j', (typed, kept) => {
    expect(cleanAmountTyping(typed)).toBe(kept);
  });

  it('keeps at most 4 digits of a card number', () => {
    expect(cleanLast4('43-21 99')).toBe('4321');
  });
});

describe('an entry from the form', () => {
  it.each<[PaymentForm['mode'], PaymentEntry['details']]>([
    ['Cash', undefined],
    ['UPI', { upiApp: 'PhonePe', refId: 'UTR77' }],
    ['NEFT/RTGS', { bankName: 'HDFC Bank', refId: 'UTR77' }],
    ['Card', { cardType: 'Credit Card', bankName: 'HDFC Bank', cardHolderName: 'Asha Rani', cardLast4: '4321' }],
    ['Cheque', { chequeNo: '000123', bankName: 'HDFC Bank', chequeDate: '2025-03-20' }],
  ])('%s keeps only its own details', (mode, details) => {
    const entry = entryFromForm(form({ ...everything, mode, amount: '2500.5' }), AT);
    expect(entry).toEqual(details ? { type: mode, amount: 2500.5, date: AT, details } : { type: mode, amount: 2500.5, date: AT });
  });

  it('leaves out blank details, and the details altogether when none is filled', () => {
    expect(entryFromForm(form({ mode: 'Cheque', amount: '100', chequeNo: '  ' }), AT)).toEqual({ type: 'Cheque', amount: 100, date: AT });
    // UPI's app and a card's type always hold a choice.
    expect(entryFromForm(form({ mode: 'UPI', amount: '100' }), AT)?.details).toEqual({ upiApp: 'GPay' });
    expect(entryFromForm(form({ mode: 'Card', amount: '100' }), AT)?.details).toEqual({ cardType: 'Debit Card' });
  });

  it('makes nothing of an amount that is not above 0', () => {
    expect(entryFromForm(form({ amount: '0' }), AT)).toBeNull();
    expect(entryFromForm(form({ amount: '' }), AT)).toBeNull();
  });

  it('after adding, empties what belongs to one payment and keeps the rest for the next', () => {
    const before = form({ ...everything, mode: 'Cheque', amount: '5000' });
    expect(formAfterAdd(before)).toEqual({
      ...before,
      amount: '',
      refId: '',
      cardHolderName: '',
      cardLast4: '',
      chequeNo: '',
    });
    expect(formAfterAdd(before)).toMatchObject({ bankName: 'HDFC Bank', chequeDate: '2025-03-20', upiApp: 'PhonePe', cardType: 'Credit Card' });
  });

  it('a save stores the amount typed but not added as one more entry', () => {
    const recorded: PaymentEntry[] = [{ type: 'Cash', amount: 3000, date: AT }];
    expect(entriesToSave(recorded, form({ mode: 'UPI', amount: '7000', refId: 'R1' }), AT)).toEqual([
      ...recorded,
      { type: 'UPI', amount: 7000, date: AT, details: { upiApp: 'GPay', refId: 'R1' } },
    ]);
    expect(entriesToSave(recorded, form({ amount: '0' }), AT)).toEqual(recorded);
  });
});

describe('Enter through the detail fields', () => {
  it.each<[PaymentForm['mode'], Parameters<typeof nextDetailField>[1], ReturnType<typeof nextDetailField>]>([
    ['UPI', 'upiApp', 'refId'],
    ['UPI', 'refId', null],
    ['NEFT/RTGS', 'bankName', 'refId'],
    ['Card', 'cardType', 'bankName'],
    ['Card', 'cardHolderName', 'cardLast4'],
    ['Card', 'cardLast4', null],
    ['Cheque', 'bankName', 'chequeDate'],
    ['Cheque', 'chequeDate', null],
  ])('%s: after %s comes %s', (mode, field, next) => {
    expect(nextDetailField(mode, field)).toBe(next);
  });
});

describe('the summary of an entry', () => {
  it.each<[PaymentEntry['details'], string]>([
    [undefined, ''],
    [{ cardType: 'Debit Card', bankName: 'HDFC Bank', cardHolderName: 'Asha Rani', cardLast4: '4321' }, 'HDFC Bank · Debit Card (Asha Rani) (*4321)'],
    [{ upiApp: 'GPay', refId: '1234567890' }, '(GPay) Ref: 1234567890'],
    [{ bankName: 'State Bank of India (SBI)', refId: 'UTR123456' }, 'State Bank of India (SBI) · Ref: UTR123456'],
    [{ chequeNo: '000123', bankName: 'Yes Bank', chequeDate: '2025-03-20' }, 'Yes Bank · Chq: 000123'],
    [{ bankName: 'Yes Bank' }, 'Yes Bank'],
    [{ note: 'Advance Credit Applied' }, 'Advance Credit Applied'],
  ])('%j reads %j', (details, summary) => {
    expect(detailSummary({ details })).toBe(summary);
  });
});
