/** Checks on the backup password before a backup is asked for. */

export const MIN_PASSWORD_CHARACTERS = 4;
export const SHORT_PASSWORD = 'The backup password must be at least 4 characters.';
export const PASSWORDS_DIFFER = 'The two passwords do not match.';

/** Characters as the back end counts them: one for each code point, so "ä" or an emoji is one. */
export function passwordLength(password: string): number {
  return [...password].length;
}

/** What stops a backup with these two entries, or null when they will do. */
export function passwordProblem(password: string, confirmation: string): string | null {
  if (passwordLength(password) < MIN_PASSWORD_CHARACTERS) return SHORT_PASSWORD;
  if (password !== confirmation) return PASSWORDS_DIFFER;
  return null;
}
