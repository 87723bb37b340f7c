import { describe, expect, it } from 'vitest';
import { toCustomer } from './customers';

describe('a customers row as the list holds it', () => {
  it.each([
    // tier, customer_type, shown type
    ['Wholesale', null, 'Wholesale'],
    ['Gold', 'Retail', 'Gold'], // a loyalty tier set by a bill save wins
    [null, 'VIP', 'VIP'],
    ['', '', 'Retail'],
    [null, undefined, 'Retail'],
  ])('tier %j, customer_type %j → type %j', (tier, customerType, shown) => {
    expect(toCustomer({ id: 'c1', name: 'A', phone: '', tier, customer_type: customerType }).customer_type).toBe(shown);
  });

  it('reads missing and unreadable numbers as 0 and empty texts as none', () => {
    const c = toCustomer({ id: 'c1', name: 'Asha', phone: null, city: '', referred_by: '  ', loyalty_points: null, advance_balance: 'abc' });
    expect(c).toMatchObject({ phone: '', city: null, referred_by: null, loyalty_points: 0, advance_balance: 0 });
    const d = toCustomer({ id: 'c2', name: 'B', phone: '1', city: 'Surat', loyalty_points: 40, advance_balance: '1250.5' });
    expect(d).toMatchObject({ city: 'Surat', loyalty_points: 40, advance_balance: 1250.5 });
  });
});
