import type { Customer } from './customers';
import { titleCase } from './text';

/** What the customer dialog checks before saving, and the values it saves. */

export const CUSTOMER_TYPES: readonly string[] = ['Walk-in', 'Regular', 'Wholesale'];
export const DEFAULT_CUSTOMER_TYPE = 'Walk-in';
/** The type stored when the dialog sends none. */
export const FALLBACK_TIER = 'Retail';

export const CHECK_MESSAGES = {
  nameRequired: 'Name is required.',
  phone: 'Invalid phone number. Please enter a valid 10-digit mobile number.',
  email: 'Invalid email address. Please enter a valid email (e.g. customer@example.com).',
  gstin: 'Invalid GSTIN. It must be 15 characters, e.g. 24ABCDE1234F1Z5.',
  duplicatePhone: (phone: string, name: string) => `A customer with phone number "${phone}" already exists: ${name}`,
  duplicatePan: (pan: string, name: string) => `A customer with PAN "${pan}" already exists: ${name}`,
  duplicateGstin: (gstin: string, name: string) => `A customer with GSTIN "${gstin}" already exists: ${name}`,
} as const;

/** The dialog's fields as typed. */
export interface CustomerForm {
  name: string;
  phone: string;
  email: string;
  customerType: string;
  address: string;
  city: string;
  /** A state name from the GST state list, or empty. */
  state: string;
  /** YYYY-MM-DD or empty. */
  dob: string;
  pan: string;
  gstin: string;
  referredBy: string;
}

export function newCustomerForm(initialName = ''): CustomerForm {
  return {
    name: initialName,
    phone: '',
    email: '',
    customerType: DEFAULT_CUSTOMER_TYPE,
    address: '',
    city: '',
    state: '',
    dob: '',
    pan: '',
    gstin: '',
    referredBy: '',
  };
}

export function formFromCustomer(c: Customer): CustomerForm {
  return {
    name: c.name,
    phone: c.phone,
    email: c.email ?? '',
    customerType: c.customer_type,
    address: c.address ?? '',
    city: c.city ?? '',
    state: c.state ?? '',
    dob: c.dob ?? '',
    pan: c.pan_number ?? '',
    gstin: c.gstin ?? '',
    referredBy: c.referred_by ?? '',
  };
}

const PHONE = /^\d{10}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const GSTIN = /^\d{2}[A-Z]{5}\d{4}[A-Z][1-9A-Z]Z[0-9A-Z]$/;

type Others = readonly Pick<Customer, 'id' | 'name' | 'phone' | 'pan_number' | 'gstin'>[];

/**
 * The first thing wrong with the form, in the order the dialog reports them, or null. Phone,
 * PAN and GSTIN may not repeat another customer's (the one being edited excepted); names may.
 */
export function checkCustomerForm(form: CustomerForm, customers: Others, editingId?: string | null): string | null {
  const phone = form.phone.trim();
  const email = form.email.trim();
  const pan = form.pan.trim().toUpperCase();
  const gstin = form.gstin.trim().toUpperCase();
  if (form.name.trim() === '') return CHECK_MESSAGES.nameRequired;
  if (phone !== '' && !PHONE.test(phone)) return CHECK_MESSAGES.phone;
  if (email !== '' && !EMAIL.test(email)) return CHECK_MESSAGES.email;
  if (gstin !== '' && !GSTIN.test(gstin)) return CHECK_MESSAGES.gstin;

  const others = customers.filter((c) => c.id !== editingId);
  const same = (pick: (c: Others[number]) => string | null, value: string) =>
    value === '' ? undefined : others.find((c) => (pick(c) ?? '').trim().toUpperCase() === value);
  const byPhone = same((c) => c.phone, phone);
  if (byPhone) return CHECK_MESSAGES.duplicatePhone(phone, byPhone.name);
  const byPan = same((c) => c.pan_number, pan);
  if (byPan) return CHECK_MESSAGES.duplicatePan(pan, byPan.name);
  const byGstin = same((c) => c.gstin, gstin);
  if (byGstin) return CHECK_MESSAGES.duplicateGstin(gstin, byGstin.name);
  return null;
}

/** The values written for a customer; optional fields left empty are stored as NULL. */
export interface CustomerValues {
  name: string;
  phone: string;
  email: string | null;
  address: string | null;
  city: string | null;
  pan_number: string | null;
  gstin: string | null;
  tier: string;
  referred_by: string | null;
  state: string | null;
  dob: string | null;
}

const orNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

export function customerValues(form: CustomerForm): CustomerValues {
  return {
    name: titleCase(form.name.trim()),
    phone: form.phone.trim(),
    email: orNull(form.email),
    address: orNull(form.address),
    city: orNull(form.city),
    pan_number: orNull(form.pan.toUpperCase()),
    gstin: orNull(form.gstin.toUpperCase()),
    tier: form.customerType.trim() || FALLBACK_TIER,
    referred_by: orNull(titleCase(form.referredBy.trim())),
    state: orNull(form.state),
    dob: orNull(form.dob),
  };
}
