/** A customer's number as WhatsApp's click-to-chat link wants it: country code and digits. */
export interface NumberCheck {
  valid: boolean;
  /** Country code and number, digits only ("919876543210"); empty when not valid. */
  formattedPhone: string;
  /** Why the number cannot be used; empty when valid. */
  error: string;
}

export const NUMBER_TEXTS = {
  missing: 'Phone number is missing.',
  international: 'An international number needs its country code and 11–15 digits.',
  digits: (n: number) => `Enter a 10-digit mobile number (this one has ${n} digits).`,
  landline: 'This looks like a landline. WhatsApp needs a mobile number (starting 6, 7, 8 or 9).',
  placeholder: 'This number is a placeholder (all the same digit).',
} as const;

const invalid = (error: string): NumberCheck => ({ valid: false, formattedPhone: '', error });
const valid = (formattedPhone: string): NumberCheck => ({ valid: true, formattedPhone, error: '' });

/**
 * Checks and normalises a typed phone number. Indian mobiles (with or without 0, 91 or +91 in
 * front, spaces and dashes anywhere) become "91" and the ten digits; a number written with "+"
 * and another country code is kept as its digits.
 */
export function checkNumber(text: string | null | undefined): NumberCheck {
  const typed = (text ?? '').trim();
  if (!typed) return invalid(NUMBER_TEXTS.missing);

  if (typed.startsWith('+') && !typed.startsWith('+91')) {
    const digits = typed.replace(/\D/g, '');
    return digits.length >= 11 && digits.length <= 15 ? valid(digits) : invalid(NUMBER_TEXTS.international);
  }

  let digits = typed.replace(/\D/g, '').replace(/^0+/, '');
  if (digits.length === 12 && digits.startsWith('91')) digits = digits.slice(2);
  if (digits.length !== 10) return invalid(NUMBER_TEXTS.digits(digits.length));
  if (!/^[6-9]/.test(digits)) return invalid(NUMBER_TEXTS.landline);
  if (/^(\d)\1{9}$/.test(digits)) return invalid(NUMBER_TEXTS.placeholder);
  return valid(`91${digits}`);
}

/** The key a number's WhatsApp status is kept under: the normalised number, else its bare digits. */
export function statusKey(text: string | null | undefined): string {
  const check = checkNumber(text);
  return check.valid ? check.formattedPhone : (text ?? '').replace(/\D/g, '');
}
