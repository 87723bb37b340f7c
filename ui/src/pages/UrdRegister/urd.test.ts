import { describe, expect, it } from 'vitest';
import { T } from './texts';
import {
  cardsFrom,
  csvField,
  csvFields,
  csvText,
  emptyFilters,
  filterParams,
  freshForm,
  heldCard,
  isFlagged,
  metalPurity,
  paymentText,
  purityForMetal,
  sellerIdText,
  standaloneFigures,
  standaloneProblem,
  standaloneWarnings,
  statusActions,
  urdData,
  voucherPayment,
  voucherText,
  type StandaloneForm,
  type UrdRow,
} from './urd';

const row = (over: Partial<UrdRow> = {}): UrdRow => ({
  id: 'u1',
  urd_number: 'URD-7',
  bill_id: null,
  customer_id: 'c1',
  date: '2026-03-05T10:15:00',
  metal: 'Gold',
  purity: '22K',
  description: '2 Bangles',
  gross_weight: 50,
  deduction_pct: 2,
  net_weight: 49,
  fine_weight: 44.884,
  rate_per_gram: 6000,
  amount: 294000,
  payment_mode: 'bank',
  seller_id_type: 'PAN',
  seller_id_ref: 'ABCDE1234F',
  status: 'received',
  seller_name: 'Asha Rao',
  seller_phone: '9876543210',
  bill_number: null,
  ...over,
});

describe('compliance flag', () => {
  it.each([
    ['₹2,00,000 with no ID', { amount: 200000, seller_id_ref: null }, true],
    ['an ID of blanks is no ID', { amount: 250000, seller_id_ref: '   ' }, true],
    ['just under ₹2,00,000', { amount: 199999.99, seller_id_ref: null }, false],
    ['with an ID', { amount: 500000, seller_id_ref: '1234' }, false],
    ['given back', { amount: 500000, seller_id_ref: null, status: 'returned' }, false],
    ['melted still counts', { amount: 500000, seller_id_ref: '', status: 'melted' }, true],
  ] as const)('%s', (_, over, flagged) => {
    expect(isFlagged(row(over))).toBe(flagged);
  });
});

describe('filters as statement parameters', () => {
  it.each([
    ['nothing set', {}, [null, null, null, null, null]],
    ['typed days become ISO days', { fromDate: '01/03/2026', toDate: '5/3/2026' }, ['2026-03-01', '2026-03-05', null, null, null]],
    ['a day not finished typing sets nothing', { fromDate: '01/03/20' }, [null, null, null, null, null]],
    ['metal, status and a trimmed search', { metal: 'Silver', status: 'in_stock', search: ' URD-1 ' }, [null, null, 'Silver', 'in_stock', '%URD-1%']],
  ] as const)('%s', (_, over, params) => {
    expect(filterParams({ ...emptyFilters(), ...over })).toEqual(params);
  });
});

describe('actions and cells', () => {
  it.each([
    ['received', ['Mark In Stock']],
    ['in_stock', ['Melt', 'Resold']],
    ['melted', []],
    ['resold', []],
    ['returned', []],
  ] as const)('a %s row offers %j', (status, labels) => {
    expect(statusActions(status).map((a) => a.label)).toEqual(labels);
  });

  it('moves to the statuses the back end allows', () => {
    expect(statusActions('received').map((a) => a.to)).toEqual(['in_stock']);
    expect(statusActions('in_stock').map((a) => a.to)).toEqual(['melted', 'resold']);
  });

  it.each([
    [{ seller_id_type: 'PAN', seller_id_ref: 'ABCDE1234F' }, 'PAN: ABCDE1234F'],
    [{ seller_id_type: 'Aadhaar', seller_id_ref: '4321' }, 'Aadhaar: 4321'],
    [{ seller_id_type: null, seller_id_ref: null }, 'No ID on file'],
  ] as const)('seller ID %j', (over, text) => {
    expect(sellerIdText(row(over))).toBe(text);
  });

  it.each([
    ['cash', 'Cash'],
    ['adjustment', 'Adjustment'],
    ['bank_transfer', 'Bank transfer'],
    [null, ''],
  ] as const)('payment %s', (mode, text) => {
    expect(paymentText(mode)).toBe(text);
  });

  it('shows silver purities without the word', () => {
    expect(metalPurity(row({ metal: 'Silver', purity: '925 Silver' }))).toBe('Silver 925');
    expect(metalPurity(row())).toBe('Gold 22K');
  });
});

describe('cards', () => {
  const cards = cardsFrom([
    { kind: 'all', n: 12, flags: 2, net: 0, fine: 0, amount: 0 },
    { kind: 'Gold', n: 3, flags: 0, net: 49.5, fine: 45.1234, amount: 294000.6 },
    { kind: 'Silver', n: 0, flags: 0, net: 0, fine: 0, amount: 0 },
  ]);

  it('takes the counts and sums of the summary rows', () => {
    expect(cards).toEqual({
      gold: { count: 3, net: 49.5, fine: 45.1234, amount: 294000.6 },
      silver: { count: 0, net: 0, fine: 0, amount: 0 },
      entries: 12,
      flags: 2,
    });
  });

  it('writes weights to the milligram and the amount without decimals', () => {
    expect(heldCard('Gold', cards.gold)).toEqual({
      title: 'Old Gold in hand',
      value: '49.500 g',
      detail: '3 article(s) · fine 45.123 g · ₹2,94,001',
    });
  });
});

describe('CSV', () => {
  it.each([
    [null, '""'],
    [undefined, '""'],
    ['', '""'],
    ['plain', '"plain"'],
    ['2" chain, "old"', '"2"" chain, ""old"""'],
    ['two\nlines', '"two\nlines"'],
  ] as const)('field %j', (value, text) => {
    expect(csvField(value)).toBe(text);
  });

  it('writes a row in the header order with fixed decimals', () => {
    expect(csvFields(row({ fine_weight: null, bill_number: '1042', payment_mode: 'adjustment' }))).toEqual([
      'URD-7', '05/03/2026', 'Asha Rao', '9876543210', 'Gold', '22K', '2 Bangles', '50.000', '2.0', '49.000', '0.000',
      '6000.00', '294000.00', 'adjustment', '1042', 'PAN:ABCDE1234F', 'Received',
    ]);
  });

  it('joins lines with a line feed and ends without one', () => {
    const text = csvText([row(), row({ urd_number: 'URD-8', seller_id_ref: null, seller_name: null })]);
    const lines = text.split('\n');
    expect(lines).toHaveLength(3);
    expect(lines[0]).toMatch(/^"URD No","Date","Seller",/);
    expect(lines[2]).toContain('"URD-8","05/03/2026","",');
    expect(lines[2]!.endsWith(',"","Received"')).toBe(true);
    expect(text.endsWith('\n')).toBe(false);
    expect(csvText([])).toBe(lines[0]);
  });
});

describe('voucher', () => {
  const shop = { shopName: 'Sona Jewellers', shopAddress: 'MG Road, Pune', shopPhone: '020-1234', shopGstin: '27ABCDE1234F1Z5' };

  it.each([
    [{ payment_mode: 'adjustment', bill_number: '1042' }, 'Adjusted against Bill #1042'],
    [{ payment_mode: 'adjustment', bill_number: null }, 'Adjusted against Bill #-'],
    [{ payment_mode: 'bank' }, 'Bank Transfer'],
    [{ payment_mode: 'bank_transfer' }, 'Bank Transfer'],
    [{ payment_mode: 'cash' }, 'Cash'],
  ] as const)('payment %j', (over, text) => {
    expect(voucherPayment(row(over))).toBe(text);
  });

  it('prints the shop, the voucher line, the seller and the one item', () => {
    const v = voucherText(row(), shop);
    expect(v.shopName).toBe('SONA JEWELLERS');
    expect(v.shopLines).toEqual(['MG Road, Pune', 'Ph: 020-1234  |  GSTIN: 27ABCDE1234F1Z5']);
    expect(v.info).toEqual(['Voucher No: URD-7', 'Date: 05/03/2026', 'Payment: Bank Transfer']);
    expect(v.seller).toBe('Seller: Asha Rao');
    expect(v.sellerLines).toEqual(['Phone: 9876543210', 'ID: PAN — ABCDE1234F']);
    expect(v.item).toEqual(['2 Bangles', 'Gold', '22K', '50.000', '2.0', '49.000', '6000.00']);
    expect(v.amount).toBe('Rs. 2,94,000.00');
    expect(v.signatureShop).toBe('For, SONA JEWELLERS');
  });

  it('falls back for a walk-in without phone, ID or description', () => {
    const v = voucherText(
      row({ seller_name: null, seller_phone: null, seller_id_ref: null, description: ' ', purity: '999 Silver', metal: 'Silver' }),
      { shopName: '', shopAddress: '', shopPhone: '', shopGstin: '' },
    );
    expect(v.seller).toBe('Seller: Walk-in');
    expect(v.sellerLines).toEqual(['ID: Not provided']);
    expect(v.item.slice(0, 3)).toEqual(['Old metal', 'Silver', '999']);
    expect(v.shopLines).toEqual([]);
  });
});

describe('standalone purchase', () => {
  const form = (over: Partial<StandaloneForm> = {}): StandaloneForm => ({ ...freshForm('2026-03-05'), ...over });

  it('opens on today, gold 22K, 2 % loss, cash', () => {
    expect(freshForm('2026-03-05')).toEqual({
      date: '05/03/2026', description: '', metal: 'Gold', purity: '22K', weight: '0', rate: '0', loss: '2', payout: 'cash',
    });
  });

  it.each([
    ['Gold', '22K'],
    ['Silver', '999 Silver'],
  ] as const)('choosing %s sets the purity to %s', (metal, purity) => {
    expect(purityForMetal(metal)).toBe(purity);
  });

  it.each([
    [{ weight: '50', rate: '6000', loss: '2' }, 49, 294000],
    [{ weight: '10', rate: '100', loss: '0' }, 10, 1000],
    [{ weight: '', rate: '6000', loss: '2' }, 0, 0],
    [{ weight: '12.345', rate: '7000', loss: '100' }, 0, 0],
  ] as const)('figures of %j', (over, net, amount) => {
    const f = standaloneFigures(form(over));
    expect(f.net).toBeCloseTo(net, 9);
    expect(f.amount).toBeCloseTo(amount, 6);
  });

  it.each([
    ['cash ₹10,000 exactly', 'cash', 10000, 'PAN', false, []],
    ['cash ₹10,000.01', 'cash', 10000.01, 'PAN', false, [T.warnCash]],
    ['cash a hair under ₹10,000.005 shows ₹10,000.00', 'cash', 10000.004, 'PAN', false, []],
    ['cash ₹1,99,999.99', 'cash', 199999.99, null, false, [T.warnCash]],
    ['cash ₹2,00,000 with PAN', 'cash', 200000, 'ABCDE1234F', true, [T.warnCashBan]],
    ['cash ₹2,50,000 without PAN', 'cash', 250000, ' ', true, [T.warnCashBan, T.warnPan]],
    ['bank ₹2,50,000 without PAN', 'bank', 250000, null, false, [T.warnPan]],
    ['bank ₹2,50,000 with PAN', 'bank', 250000, 'ABCDE1234F', false, []],
    ['bank ₹50,000', 'bank', 50000, null, false, []],
  ] as const)('%s', (_, payout, amount, pan, cashBan, texts) => {
    expect(standaloneWarnings(payout, amount, pan)).toEqual({ cashBan, texts });
  });

  it.each([
    ['no seller', {}, false, T.needSeller],
    ['a day that is no day', { date: '31/02/2026', weight: '5', rate: '100' }, true, T.badDate],
    ['loss above 100', { weight: '5', rate: '100', loss: '120' }, true, T.lossRange],
    ['weight 0', { weight: '0', rate: '100' }, true, T.needWeightRate],
    ['rate left empty', { weight: '5', rate: '' }, true, T.needWeightRate],
    ['a weight that is no number', { weight: '1e', rate: '100' }, true, 'Weight (g) must be a number of 0 or more.'],
    ['all good', { weight: '5', rate: '100' }, true, null],
  ] as const)('%s', (_, over, hasSeller, problem) => {
    expect(standaloneProblem(form(over), hasSeller)).toBe(problem);
  });

  it('sends the purchase as the back end reads it', () => {
    const data = urdData(form({ weight: '50', rate: '6000', loss: '2', payout: 'bank', description: ' 2 Bangles ' }), 'c1', '2026-03-05T11:00:00');
    expect(data).toEqual({
      customerId: 'c1', date: '2026-03-05', metal: 'Gold', purity: '22K', description: '2 Bangles', weight: 50, deductionPercent: 2,
      metalRate: 6000, paymentMode: 'bank', now: '2026-03-05T11:00:00',
    });
  });
});
