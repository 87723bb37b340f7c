import { describe, expect, it } from 'vitest';
import type { BillLine, ExchangeEntry } from './computeLine';
import {
  checkBeforePayment,
  draftInsertParams,
  draftNumber,
  draftUpdateParams,
  draftValues,
  guardMessage,
  isValidPan,
  needsPan,
  NO_CUSTOMER_MESSAGE,
  NO_ITEMS_MESSAGE,
  panPrompt,
  type BillCustomer,
} from './paymentChecks';
import { billLine } from './testing/billLine';

const line = (over: Partial<BillLine> = {}): BillLine =>
  billLine({ name: 'Ring', grossWeight: 5, metalRate: 7226.5, ...over });
const blank = line({ name: '', grossWeight: 0 });
const asha: BillCustomer = { id: 'cust_1', name: 'Asha Rani', pan_number: null };

describe('checks before payment', () => {
  it.each<[string, BillLine[], BillCustomer | null, string | null]>([
    ['no lines, before the customer', [], null, NO_ITEMS_MESSAGE],
    ['no customer', [line()], null, NO_CUSTOMER_MESSAGE],
    ['a customer without id', [line()], { id: '' }, NO_CUSTOMER_MESSAGE],
    ['a good bill', [line(), line({ id: 'l2', name: 'Chain' })], asha, null],
    [
      'one line without a name',
      [line(), line({ name: '  ' })],
      asha,
      'Row 2: every item needs a name, a net weight above 0 and a metal rate above 0.',
    ],
    [
      'no rate on one line, less weight equal to the gross on another',
      [line({ metalRate: 0 }), line(), line({ stoneWeight: 5 })],
      asha,
      'Rows 1, 3: every item needs a name, a net weight above 0 and a metal rate above 0.',
    ],
    [
      'an amount brought to 0 by its discount',
      [line({ discount: 1_000_000 })],
      asha,
      'Row 1: every item needs a name, a net weight above 0 and a metal rate above 0.',
    ],
  ])('%s', (_case, lines, customer, message) => {
    expect(checkBeforePayment(lines, customer)).toBe(message);
  });

  it('has the texts word for word', () => {
    expect(NO_ITEMS_MESSAGE).toBe('Please add at least one item to the bill.');
    expect(NO_CUSTOMER_MESSAGE).toBe('Please select a customer before proceeding to payment.');
  });

  it.each<[number, BillCustomer | null, boolean]>([
    [200000, asha, false],
    [200001, asha, true],
    [250000, { ...asha, pan_number: '   ' }, true],
    [250000, { ...asha, pan_number: 'ABCDE1234F' }, false],
    [250000, null, true],
  ])('a payable of %s for %j needs a PAN: %s', (payable, customer, needed) => {
    expect(needsPan(payable, customer)).toBe(needed);
  });

  it.each([
    ['ABCDE1234F', true],
    [' ABCDE1234F ', true],
    ['ABCD1234F', false],
    ['ABCDE12345', false],
    ['ABCDE1234FG', false],
    ['1BCDE1234F', false],
  ])('PAN %j is valid: %s', (pan, valid) => {
    expect(isValidPan(pan)).toBe(valid);
  });

  it('asks for the PAN by the customer name', () => {
    expect(panPrompt('Asha Rani')).toBe(
      'This bill exceeds ₹2,00,000 and Asha Rani has no PAN on file. Enter their PAN now, or skip and continue without it.',
    );
  });
});

describe('drafts', () => {
  it('numbers a draft after its id', () => {
    expect(draftNumber('3f2a9c1e-77b0-4c1d-9a51-0d6e8f0b2c44')).toBe('DRAFT-3F2A9C1E');
  });

  const now = new Date(2025, 0, 31, 14, 5, 9);
  const items = [line()];
  const exchange: ExchangeEntry = {
    description: 'Old Metal Exchange', weight: 2, metal: 'Gold', purity: '22K', metalRate: 7000, deductionPercent: 2,
  };
  const content = {
    customerId: 'cust_1',
    billDate: '31/4/2025',
    items,
    subtotal: 36132.5,
    discount: 0,
    cgst: 541.9875,
    sgst: 541.9875,
    igst: 0,
    grandTotal: 37216.475,
    payments: [],
    exchanges: [exchange],
    finalPayable: 23496,
    notes: 'Resize by Friday',
    userId: 'u1',
  };

  it('gives the 14 values in order, as texts', () => {
    expect(draftValues(content, now)).toEqual([
      'cust_1',
      '2025-05-01T14:05:09',
      JSON.stringify(items),
      '36132.5',
      '0',
      '541.9875',
      '541.9875',
      '0',
      '37216.475',
      '[]',
      JSON.stringify([exchange]),
      '23496',
      'Resize by Friday',
      'u1',
    ]);
  });

  it('stores no customer, no exchanges and no user as empty text', () => {
    const values = draftValues({ ...content, customerId: null, exchanges: [], userId: undefined }, now);
    expect([values[0], values[10], values[13]]).toEqual(['', '', '']);
  });

  it('adds the time, type and id for an update, and the id, number and times for an insert', () => {
    const values = draftValues(content, now);
    const id = 'abcdef12-0000-4000-8000-000000000000';
    const update = draftUpdateParams(values, '2025-01-31T14:05:09', 'GST Invoice', id);
    expect(update).toHaveLength(17);
    expect(update.slice(0, 14)).toEqual(values);
    expect(update.slice(14)).toEqual(['2025-01-31T14:05:09', 'GST Invoice', id]);
    const insert = draftInsertParams(id, 'Estimate', values, '2025-01-31T14:05:09');
    expect(insert).toHaveLength(19);
    expect(insert.slice(0, 3)).toEqual([id, 'DRAFT-ABCDEF12', 'Estimate']);
    expect(insert.slice(3, 17)).toEqual(values);
    expect(insert.slice(17)).toEqual(['2025-01-31T14:05:09', '2025-01-31T14:05:09']);
  });
});

describe('unsaved bill guard', () => {
  it.each<[string, BillLine[], string | null]>([
    ['no lines', [], null],
    ['only untouched lines', [blank, blank], null],
    ['extras alone do not count', [line({ name: '', grossWeight: 0, extraCharges: 50 })], null],
    ['one named line', [line()], 'A bill with 1 item is in progress.'],
    ['a weighed line without a name', [line({ name: '', grossWeight: 2 })], 'A bill with 1 item is in progress.'],
    ['a named line and an empty one', [line(), blank], 'A bill with 2 items is in progress.'],
  ])('%s', (_case, lines, message) => {
    expect(guardMessage(lines)).toBe(message);
  });
});
