import { describe, expect, it } from 'vitest';
import { checkUserForm, formFor, lastLoginText, roleChoices, saveUserArgs, type RoleRow, type UserForm, type UserRow } from './userForm';

const form = (over: Partial<UserForm> = {}): UserForm => ({
  employeeId: 'RAVI',
  name: 'Ravi Kumar',
  pin: '',
  currentPin: '',
  roleId: 'cashier',
  isSuperAdmin: false,
  isActive: true,
  ...over,
});

const row = (over: Partial<UserRow> = {}): UserRow => ({
  id: 'usr_1',
  employee_id: 'RAVI',
  name: 'Ravi',
  role_id: 'manager',
  is_super_admin: 0,
  is_active: 1,
  created_at: '2026-01-01T10:00:00',
  last_login: null,
  ...over,
});

describe('checkUserForm', () => {
  it.each([
    ['empty employee ID', form({ employeeId: '' }), true, 'Employee ID and Name are required.'],
    ['blank employee ID', form({ employeeId: '   ' }), false, 'Employee ID and Name are required.'],
    ['empty name', form({ name: '' }), false, 'Employee ID and Name are required.'],
    ['both empty, before the PIN is looked at', form({ employeeId: '', name: '', pin: '12' }), true, 'Employee ID and Name are required.'],
    ['new user without PIN', form({ pin: '' }), true, 'A PIN is required for new users.'],
    ['new user with a PIN of spaces', form({ pin: '    ' }), true, 'A PIN is required for new users.'],
    ['PIN of 3 digits', form({ pin: '123' }), true, 'PIN must be 4 to 8 digits.'],
    ['PIN of 9 digits', form({ pin: '123456789' }), true, 'PIN must be 4 to 8 digits.'],
    ['PIN of 3 digits when editing', form({ pin: '123' }), false, 'PIN must be 4 to 8 digits.'],
    ['PIN of 9 digits when editing', form({ pin: '123456789' }), false, 'PIN must be 4 to 8 digits.'],
    ['PIN with a letter', form({ pin: '12a4' }), true, 'PIN must be 4 to 8 digits.'],
    ['PIN of 4 digits', form({ pin: '1234' }), true, null],
    ['PIN of 8 digits', form({ pin: '12345678' }), true, null],
    ['PIN with spaces around', form({ pin: ' 1234 ' }), true, null],
    ['editing without a PIN', form({ pin: '' }), false, null],
    ['a name of 100 characters', form({ name: 'अ'.repeat(100) }), false, null],
    ['a name of 101 characters', form({ name: 'a'.repeat(101) }), false, 'Enter a name (up to 100 characters).'],
  ])('%s', (_what, f, isNew, expected) => {
    expect(checkUserForm(f, isNew)).toBe(expected);
  });

  it.each([
    ['a new PIN without the current one', form({ pin: '4321' }), 'Enter your current PIN to set a new one.'],
    ['a new PIN with the current one', form({ pin: '4321', currentPin: '1234' }), null],
    ['only the name changes', form({ name: 'Ravi K' }), null],
  ])('own row: %s', (_what, f, expected) => {
    expect(checkUserForm(f, false, true)).toBe(expected);
  });
});

describe('the role a save writes', () => {
  it.each([
    ['a new user starts as cashier', null, {}, 'cashier'],
    ['a new user ticked Super Admin', null, { isSuperAdmin: true }, 'admin'],
    ['a new user given another role', null, { roleId: 'counter_lead' }, 'counter_lead'],
    ['a user keeps their role', row({ role_id: 'manager' }), {}, 'manager'],
    ['a super admin keeps admin when unticked', row({ role_id: 'admin', is_super_admin: 1 }), { isSuperAdmin: false }, 'admin'],
    ['a user ticked Super Admin', row({ role_id: 'manager' }), { isSuperAdmin: true }, 'admin'],
    ['a user without a role gets cashier', row({ role_id: null }), {}, 'cashier'],
  ] as const)('%s', (_what, user, change, role) => {
    const f = { ...formFor(user), ...change };
    expect(saveUserArgs('tok', f, user?.id ?? null).roleId).toBe(role);
  });

  it('sends a blank PIN as none, trims the texts and sends the flags as 0 or 1', () => {
    expect(saveUserArgs('tok', form({ employeeId: ' RAVI ', name: ' Ravi ', pin: '  ', isActive: false }), 'usr_1')).toEqual({
      token: 'tok',
      id: 'usr_1',
      employeeId: 'RAVI',
      name: 'Ravi',
      pin: null,
      currentPin: null,
      roleId: 'cashier',
      isSuperAdmin: 0,
      isActive: 0,
    });
    expect(saveUserArgs('tok', form({ pin: ' 4321 ', isSuperAdmin: true }), null)).toMatchObject({ id: null, pin: '4321', isSuperAdmin: 1, isActive: 1 });
  });

  it('sends the current PIN, as typed, only with a new PIN of ones own', () => {
    const f = form({ pin: '4321', currentPin: ' 1234' });
    expect(saveUserArgs('tok', f, 'usr_1', true).currentPin).toBe(' 1234');
    expect(saveUserArgs('tok', f, 'usr_1', false).currentPin).toBeNull();
    expect(saveUserArgs('tok', { ...f, pin: '' }, 'usr_1', true).currentPin).toBeNull();
  });

  it('opens a new user active with an empty PIN, and an existing one as stored', () => {
    expect(formFor(null)).toEqual(form({ employeeId: '', name: '' }));
    expect(formFor(row({ is_active: 0, is_super_admin: 1, role_id: 'admin' }))).toEqual(
      form({ name: 'Ravi', roleId: 'admin', isSuperAdmin: true, isActive: false }),
    );
  });
});

describe('roleChoices', () => {
  const roles: RoleRow[] = [
    { id: 'cashier', name: 'Cashier', permissions: '{}', user_count: 2 },
    { id: 'counter_lead', name: '  ', permissions: '{}', user_count: 0 },
  ];
  it.each([
    ['a role that exists', 'cashier', [['cashier', 'Cashier'], ['counter_lead', 'counter_lead']]],
    ['a role id without a role', 'ghost', [['cashier', 'Cashier'], ['counter_lead', 'counter_lead'], ['ghost', 'ghost (no such role)']]],
  ])('offers every role, and %s', (_what, current, expected) => {
    expect(roleChoices(roles, current).map((c) => [c.value, c.label])).toEqual(expected);
  });

  it('offers the role id alone when no roles could be read', () => {
    expect(roleChoices([], 'manager')).toEqual([{ value: 'manager', label: 'manager' }]);
  });
});

describe('lastLoginText', () => {
  it.each([
    [null, 'Never'],
    ['', 'Never'],
    ['2026-03-01T15:04:00', '01/03/2026, 3:04 PM'],
    ['2026-03-01T09:30:59', '01/03/2026, 9:30 AM'],
    ['yesterday', 'yesterday'],
  ])('%s → %s', (stored, shown) => {
    expect(lastLoginText(stored)).toBe(shown);
  });
});
