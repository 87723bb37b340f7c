export interface SetupForm {
  name: string;
  userId: string;
  pin: string;
  confirmPin: string;
}

/** The first failing check of the first-run form, in the order staff see them; null when all pass. */
export function setupProblem(form: SetupForm): string | null {
  if (!form.name.trim()) return 'Enter your name.';
  if (!/^[A-Za-z0-9_-]{1,32}$/.test(form.userId.trim())) return 'User ID can use letters, digits, - and _ (up to 32).';
  if (!/^\d{4,8}$/.test(form.pin)) return 'PIN must be 4 to 8 digits.';
  if (form.pin !== form.confirmPin) return 'The two PINs do not match.';
  return null;
}
