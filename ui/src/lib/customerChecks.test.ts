import { describe, expect, it } from 'vitest';
import { CHECK_MESSAGES as M, checkCustomerForm, customerValues, newCustomerForm, type CustomerForm } from './customerChecks';

const existing = [
  { id: 'c1', name: 'Asha Mehta', phone: '9876543210', pan_number: 'ABCDE1234F', gstin: '24ABCDE1234F1Z5' },
  { id: 'c2', name: 'Ravi Shah', phone: ' 9123456780 ', pan_number: 'pqrst6789k', gstin: null },
];
const form = (partial: Partial<CustomerForm>): CustomerForm => ({ ...newCustomerForm('Kiran Rao'), ...partial });

describe('checks before saving a customer', () => {
  it.each<[string, Partial<CustomerForm>, string | null]>([
    ['a name only', {}, null],
    ['a blank name', { name: '   ' }, M.nameRequired],
    ['a blank name before a bad phone', { name: '', phone: '12' }, M.nameRequired],
    ['9 digits', { phone: '987654321' }, M.phone],
    ['11 digits', { phone: '98765432101' }, M.phone],
    ['letters in the phone', { phone: '98765a3210' }, M.phone],
    ['10 digits starting with 0', { phone: '0123456789' }, null],
    ['10 digits with spaces around', { phone: ' 1234567890 ' }, null],
    ['an email without a dot after the at sign', { email: 'asha@example' }, M.email],
    ['an email with two at signs', { email: 'a@b@c.in' }, M.email],
    ['an email with a space', { email: 'as ha@x.in' }, M.email],
    ['a plain email', { email: ' asha@shop.co.in ' }, null],
    ['a GSTIN typed in lower case', { gstin: '27abcde1234f1z5' }, null],
    ['a GSTIN whose 13th character is 0', { gstin: '27ABCDE1234F0Z5' }, M.gstin],
    ['a GSTIN without the Z', { gstin: '27ABCDE1234F1Y5' }, M.gstin],
    ['a GSTIN of 14 characters', { gstin: '27ABCDE1234F1Z' }, M.gstin],
    ['a bad email before a bad GSTIN', { email: 'x', gstin: 'x' }, M.email],
    ["another customer's phone", { phone: '9123456780' }, M.duplicatePhone('9123456780', 'Ravi Shah')],
    ["another customer's PAN in lower case", { pan: 'abcde1234f' }, M.duplicatePan('ABCDE1234F', 'Asha Mehta')],
    ["a PAN stored in lower case", { pan: 'PQRST6789K' }, M.duplicatePan('PQRST6789K', 'Ravi Shah')],
    ["another customer's GSTIN", { gstin: '24abcde1234f1z5' }, M.duplicateGstin('24ABCDE1234F1Z5', 'Asha Mehta')],
    ['phone reported before PAN', { phone: '9876543210', pan: 'PQRST6789K' }, M.duplicatePhone('9876543210', 'Asha Mehta')],
    ['PAN reported before GSTIN', { pan: 'PQRST6789K', gstin: '24ABCDE1234F1Z5' }, M.duplicatePan('PQRST6789K', 'Ravi Shah')],
    ["another customer's name", { name: 'asha mehta' }, null],
  ])('%s', (_what, partial, message) => {
    expect(checkCustomerForm(form(partial), existing)).toBe(message);
  });

  it('lets the customer being edited keep their own phone, PAN and GSTIN', () => {
    const own = form({ phone: '9876543210', pan: 'ABCDE1234F', gstin: '24ABCDE1234F1Z5' });
    expect(checkCustomerForm(own, existing, 'c1')).toBeNull();
    expect(checkCustomerForm(own, existing, 'c2')).toBe(M.duplicatePhone('9876543210', 'Asha Mehta'));
  });

  it('names the duplicate in the exact texts', () => {
    expect(M.duplicatePhone('9876543210', 'Asha Mehta')).toBe('A customer with phone number "9876543210" already exists: Asha Mehta');
    expect(M.duplicatePan('ABCDE1234F', 'X')).toBe('A customer with PAN "ABCDE1234F" already exists: X');
    expect(M.duplicateGstin('24ABCDE1234F1Z5', 'X')).toBe('A customer with GSTIN "24ABCDE1234F1Z5" already exists: X');
    expect(M.email).toMatch(/^Invalid email address\. Please enter a valid email \(.+@.+\..+\)/);
  });
});

describe('the values saved', () => {
  it('title-cases name and referrer, trims, upper-cases PAN and GSTIN', () => {
    const v = customerValues(
      form({
        name: '  ramesh kumar ',
        phone: ' 9876543210 ',
        email: ' r@k.in ',
        pan: 'abcde1234f',
        gstin: '24abcde1234f1z5',
        referredBy: 'asha mehta',
        customerType: 'Regular',
        state: 'Gujarat',
        dob: '1990-04-12',
      }),
    );
    expect(v).toEqual({
      name: 'Ramesh Kumar',
      phone: '9876543210',
      email: 'r@k.in',
      address: null,
      city: null,
      pan_number: 'ABCDE1234F',
      gstin: '24ABCDE1234F1Z5',
      tier: 'Regular',
      referred_by: 'Asha Mehta',
      state: 'Gujarat',
      dob: '1990-04-12',
    });
  });

  it('sends empty optional fields as none, an empty phone as empty text and no type as Retail', () => {
    const v = customerValues(form({ phone: '  ', email: ' ', address: '\n', city: '', customerType: '' }));
    expect(v).toMatchObject({ phone: '', email: null, address: null, city: null, pan_number: null, gstin: null, referred_by: null, state: null, dob: null, tier: 'Retail' });
  });

  it('starts a new customer with the typed name as a walk-in', () => {
    expect(newCustomerForm('ravi')).toMatchObject({ name: 'ravi', customerType: 'Walk-in', phone: '' });
  });
});
