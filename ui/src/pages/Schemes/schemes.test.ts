import { describe, expect, it } from 'vitest';
import {
  durationWarning,
  enrolOptions,
  enrolPreview,
  filterTemplates,
  instalmentReceipt,
  progressOf,
  readInstalments,
  redeemConfirmText,
  redeemedText,
  rupeesShort,
  schemeValue,
  searchKey,
  statusBadge,
  templateProblem,
  toTemplate,
  toEnrollment,
  valueOf,
  pageLabel,
  lastPage,
  toSummary,
  type BenefitType,
} from './schemes';

const instalments = (count: number, amount = 5000) =>
  readInstalments(JSON.stringify(Array.from({ length: count }, (_, i) => ({ month: i + 1, date: '2025-01-01 10:00:00', amount, payment_mode: 'cash', notes: '' }))));
const scheme = (benefitType: BenefitType, monthlyAmount = 5000, benefitValue = '1') => ({ benefitType, benefitValue, monthlyAmount });

describe('what an enrolment is worth', () => {
  it.each([
    ['free_installment', 11, { paid: 55000, bonus: 5000, total: 60000 }],
    ['discount_making_charge', 11, { paid: 55000, bonus: 0, total: 55000 }],
    ['bonus_amount', 11, { paid: 55000, bonus: 0, total: 55000 }],
    ['free_installment', 0, { paid: 0, bonus: 5000, total: 5000 }],
  ] as const)('%s after %i instalments of ₹5,000', (benefit, count, value) => {
    expect(schemeValue(instalments(count), scheme(benefit))).toEqual(value);
  });

  it('counts what each instalment says it paid, and the benefit value as months', () => {
    const list = readInstalments([{ amount: 1000.1 }, { amount: '2000.2' }, { amount: 'x' }]);
    expect(schemeValue(list, scheme('free_installment', 1000, '2'))).toEqual({ paid: 3000.3, bonus: 2000, total: 5000.3 });
  });

  it.each([
    ['not json', 0],
    ['{"month":1}', 0],
    [null, 0],
    ['', 0],
    ['[1, null, {"month": 2, "amount": 10}]', 1],
  ])('reads the stored list %j as %i instalments', (stored, count) => {
    expect(readInstalments(stored)).toHaveLength(count);
  });

  it('numbers entries without a month by their place', () => {
    expect(readInstalments('[{"amount":1},{"amount":2,"month":7}]').map((i) => i.month)).toEqual([1, 7]);
  });
});

describe('progress and status', () => {
  it.each([
    [0, 11, 0, 1],
    [5, 10, 50, 6],
    [11, 11, 100, null],
    [13, 11, 100, null], // more entries than months: a full bar, nothing more to collect
    [0, 0, 0, null],
  ])('%i of %i months: %d %% full, next month %s', (paid, months, percent, next) => {
    expect(progressOf(paid, months)).toMatchObject({ paid, months, percent, next });
  });

  it.each([
    ['active', 'Active'],
    ['mature', 'Mature'],
    ['redeemed', 'Redeemed'],
    ['', 'Active'],
  ])('status %j shows %j', (status, badge) => {
    expect(statusBadge(status)).toBe(badge);
  });
});

describe('texts', () => {
  it.each([
    [
      { paid: 55000, bonus: 5000, total: 60000 },
      'Asha Rao',
      'free_installment',
      "Redeem this scheme? ₹60,000 will be added to Asha Rao's advance balance and can be used on their next bill.\n(₹55,000 paid + ₹5,000 bonus)",
    ],
    [
      { paid: 55000, bonus: 0, total: 55000 },
      'Asha Rao',
      'discount_making_charge',
      "Redeem this scheme? ₹55,000 will be added to Asha Rao's advance balance and can be used on their next bill.\nBenefit: no making charges — apply it on the bill.",
    ],
    [
      { paid: 1250000, bonus: 0, total: 1250000 },
      null,
      'bonus_amount',
      "Redeem this scheme? ₹12,50,000 will be added to the customer's advance balance and can be used on their next bill.",
    ],
  ])('asks before redeeming %j', (value, name, benefit, asked) => {
    expect(redeemConfirmText(value, name, benefit)).toBe(asked);
  });

  it.each([
    [60000, 'Asha Rao', "₹60,000 added to Asha Rao's advance balance"],
    [1234.5, '', "₹1,234.5 added to customer's advance balance"],
  ])('tells %d was credited', (credited, name, told) => {
    expect(redeemedText(credited, name)).toBe(told);
  });

  it('offers the active types with their monthly amount, and previews one', () => {
    const types = [
      toTemplate({ id: 'a', name: 'Swarna 11+1', duration_months: 11, monthly_amount: 5000, is_active: 1 }),
      toTemplate({ id: 'b', name: 'Old', duration_months: 6, monthly_amount: 100, is_active: 0 }),
      toTemplate({ id: 'c', name: 'Lakh', duration_months: '12', monthly_amount: '100000.5', is_active: null }),
    ];
    expect(enrolOptions(types)).toEqual([
      { value: 'a', label: 'Swarna 11+1 (₹5,000/mo)' },
      { value: 'c', label: 'Lakh (₹1,00,000.5/mo)' },
    ]);
    expect(enrolPreview(types[0]!)).toEqual(['Duration: 11 Months', 'Monthly Installment: ₹5,000', 'Total Paid: ₹55,000']);
    expect(filterTemplates(types, '  SWARNA ').map((t) => t.id)).toEqual(['a']);
    expect(filterTemplates(types, '').map((t) => t.id)).toEqual(['a', 'b', 'c']);
    expect(searchKey('  Mature ')).toBe('mature');
  });

  it.each([
    [-0.001, '₹0'],
    [99.999, '₹100'],
  ])('rupeesShort(%d) → %s', (n, shown) => {
    expect(rupeesShort(n)).toBe(shown);
  });
});

describe('a new scheme type', () => {
  const ok = { name: 'Swarna', months: '11', monthly: '5000', benefit: 'free_installment' as const };
  it.each([
    [ok, null],
    [{ ...ok, name: '  ' }, 'Please enter the scheme name'],
    [{ ...ok, months: '0' }, 'Please enter the duration in whole months'],
    [{ ...ok, months: '2.5' }, 'Please enter the duration in whole months'],
    [{ ...ok, monthly: '' }, 'Please enter the monthly amount'],
    [{ ...ok, monthly: '0.00' }, 'Please enter the monthly amount'],
  ])('%j → %j', (draft, problem) => {
    expect(templateProblem(draft)).toBe(problem);
  });

  it.each([
    [11, false],
    [12, true], // 12 × 30.44 = 365.28 days
    [24, true],
    [1, false],
  ])('%i months warn: %s', (months, warns) => {
    expect(durationWarning(months) !== null).toBe(warns);
  });
});

describe('the receipt of an instalment', () => {
  it('is numbered by enrolment and month and says what the money is', () => {
    const [i] = readInstalments('[{"month":3,"date":"2025-03-05 12:30:00","amount":5000,"payment_mode":"bank_transfer","notes":"UTR 991"}]');
    const v = instalmentReceipt({ enrollmentId: 's_en_17', customer: { name: 'Asha Rao', phone: '9876543210' }, scheme: 'Swarna 11+1', months: 11, instalment: i! });
    expect(v).toMatchObject({ number: 's_en_17-3', date: '2025-03-05T12:30:00', party: { name: 'Asha Rao', phone: '9876543210' }, amount: { value: 5000 } });
    expect(Object.fromEntries(v.rows)).toEqual({
      Scheme: 'Swarna 11+1',
      Instalment: 'Month 3 of 11',
      'Payment mode': 'Bank Transfer',
      Enrolment: 's_en_17',
      Notes: 'UTR 991',
      'Received as': 'Advance received towards future purchase of jewellery',
    });
  });
});

describe('cards and pages', () => {
  it('reads a listed row with its scheme type beside it', () => {
    const e = toEnrollment({
      id: 's_en_1', scheme_id: 'sch_1', customer_id: 'c1', customer_name: null, start_date: '2025-01-01', status: null,
      installments: '[{"month":1,"amount":5000}]', scheme_name: 'Swarna', duration_months: 11, monthly_amount: 5000, benefit_type: 'free_installment', benefit_value: '1',
    });
    expect(e).toMatchObject({ customerName: null, status: 'active', scheme: { name: 'Swarna', durationMonths: 11, isActive: true } });
    expect(valueOf(e)).toEqual({ paid: 5000, bonus: 5000, total: 10000 });
  });

  it.each([
    [0, 4000, 'Showing 1–24 of 4,000', 166],
    [166, 4000, 'Showing 3,985–4,000 of 4,000', 166],
    [0, 24, 'Showing 1–24 of 24', 0],
    [0, 0, '', 0],
  ])('page %i of %i cards: %j, last page %i', (page, shown, label, last) => {
    expect(pageLabel(page, shown)).toBe(label);
    expect(lastPage(shown)).toBe(last);
  });

  it('reads the summary, missing figures as 0', () => {
    expect(toSummary({ shown: 3, active: '2', collected: 71904000.0, mature: null })).toEqual({ shown: 3, active: 2, collected: 71904000, mature: 0 });
    expect(toSummary(undefined)).toEqual({ shown: 0, active: 0, collected: 0, mature: 0 });
  });
});
