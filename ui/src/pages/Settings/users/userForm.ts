import { format, isValid, parse } from 'date-fns';
import { T } from './texts';

/** A users row as the list statement reads it. */
export interface UserRow {
  id: string;
  employee_id: string;
  name: string | null;
  role_id: string | null;
  is_super_admin: number;
  is_active: number;
  created_at: string | null;
  last_login: string | null;
}

/** A roles row with the number of users who hold it. */
export interface RoleRow {
  id: string;
  name: string | null;
  permissions: unknown;
  user_count: number;
}

export interface UserForm {
  employeeId: string;
  name: string;
  pin: string;
  /** Asked when users set their own new PIN. */
  currentPin: string;
  roleId: string;
  isSuperAdmin: boolean;
  isActive: boolean;
}

export const DEFAULT_ROLE = 'cashier';
export const SUPER_ADMIN_ROLE = 'admin';

/** The dialog's fields for a new user, or for `user` as stored (the PIN always starts empty). */
export function formFor(user: UserRow | null): UserForm {
  if (!user) return { employeeId: '', name: '', pin: '', currentPin: '', roleId: DEFAULT_ROLE, isSuperAdmin: false, isActive: true };
  return {
    employeeId: user.employee_id ?? '',
    name: user.name ?? '',
    pin: '',
    currentPin: '',
    roleId: user.role_id || (user.is_super_admin === 1 ? SUPER_ADMIN_ROLE : DEFAULT_ROLE),
    isSuperAdmin: user.is_super_admin === 1,
    isActive: user.is_active === 1,
  };
}

/** The longest name the back end stores, in characters. */
export const NAME_MAX = 100;

/**
 * What the dialog refuses before anything is sent, or null when the form may be saved. `isSelf`:
 * the signed-in user's own row, whose new PIN needs the current one.
 */
export function checkUserForm(form: UserForm, isNew: boolean, isSelf = false): string | null {
  if (!form.employeeId.trim() || !form.name.trim()) return T.required;
  if ([...form.name.trim()].length > NAME_MAX) return T.nameRule;
  const pin = form.pin.trim();
  if (isNew && !pin) return T.pinRequired;
  if (pin && !/^[0-9]{4,8}$/.test(pin)) return T.pinRule;
  if (isSelf && pin && !form.currentPin) return T.currentPinNeeded;
  return null;
}

/** The role a save writes: "admin" for a super admin, else the one chosen. */
export function roleToSave(form: UserForm): string {
  return form.isSuperAdmin ? SUPER_ADMIN_ROLE : form.roleId || DEFAULT_ROLE;
}

/**
 * The save_user arguments for the form (a blank PIN keeps the current one); the current PIN goes
 * only with one's own new PIN, as typed.
 */
export function saveUserArgs(token: string, form: UserForm, id: string | null, isSelf = false) {
  const pin = form.pin.trim();
  return {
    token,
    id,
    employeeId: form.employeeId.trim(),
    name: form.name.trim(),
    pin: pin ? pin : null,
    currentPin: isSelf && pin ? form.currentPin : null,
    roleId: roleToSave(form),
    isSuperAdmin: form.isSuperAdmin ? 1 : 0,
    isActive: form.isActive ? 1 : 0,
  };
}

/**
 * The roles the dialog offers: every role by name, and the user's own role id when no role row
 * has it (so opening and saving the dialog never changes it unasked).
 */
export function roleChoices(roles: readonly RoleRow[], current: string): { value: string; label: string }[] {
  const choices = roles.map((r) => ({ value: r.id, label: r.name?.trim() || r.id }));
  if (current && !roles.some((r) => r.id === current)) {
    // With no roles read (the list could not be loaded) the id is all there is to show.
    choices.push({ value: current, label: roles.length ? T.missingRole(current) : current });
  }
  return choices;
}

/** A stored local timestamp as a local date and time, "Never" when there is none. */
export function lastLoginText(stored: string | null | undefined): string {
  if (!stored) return T.never;
  const parsed = parse(stored.slice(0, 19), "yyyy-MM-dd'T'HH:mm:ss", new Date(2000, 0, 1));
  return isValid(parsed) ? format(parsed, 'dd/MM/yyyy, h:mm a') : stored;
}
