/** A hallmark's unique id (HUID): six letters and digits, kept in capitals. */

export const HUID_LENGTH = 6;
export const HUID_FORMAT_MESSAGE = 'A HUID is six letters and digits, for example AB1234.';

/** The HUID as stored: trimmed and in capitals. */
export const normaliseHuid = (text: unknown): string => String(text ?? '').trim().toUpperCase();

/** The message when a typed HUID is not six letters and digits; null when it is, or is left empty. */
export function huidProblem(text: unknown): string | null {
  const huid = normaliseHuid(text);
  return huid === '' || /^[A-Z0-9]{6}$/.test(huid) ? null : HUID_FORMAT_MESSAGE;
}
