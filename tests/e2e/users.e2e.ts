import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, ipcCall, launchBrowser, newShopServer, repoRoot, type Server, type TestBrowser } from './support';

// One shop, one page: the owner adds a cashier, gives a new role a permission, and the cashier's
// next sign-in carries it. The tests run in order and build on each other.

const OWNER_PIN = '2580';
const RAVI_PIN = '4826';
const rolesSql = readFileSync(join(repoRoot, 'sql', 'roles', 'list.sql'), 'utf8');

let server: Server;
let browser: TestBrowser;
let page: Page;
let ownerToken: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const dialog = (name: string) => page.getByRole('dialog', { name });
const usersTable = () => page.getByTestId('users-table');
const userRow = (employeeId: string) => usersTable().locator('tbody tr').filter({ hasText: employeeId });
const visible = (l: Locator) => l.isVisible();

async function storedRoles(): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token: ownerToken, query: rolesSql, paramsList: [] });
  if (!r.ok) throw new Error(`roles: ${r.error}`);
  return r.value;
}

/** Signs in through the sign-in screen, whichever form it shows, and waits for the desk. */
async function signIn(employeeId: string, pin: string) {
  await expect.poll(() => route()).toBe('/');
  const other = page.getByRole('button', { name: 'Other user' });
  await expect.poll(async () => (await other.isVisible()) || (await page.getByLabel('Employee ID').isVisible())).toBe(true);
  if (await other.isVisible()) await other.click();
  await page.getByLabel('Employee ID').fill(employeeId);
  await page.getByLabel('Secure PIN').fill(pin);
  await page.getByRole('button', { name: 'Access System' }).click();
  await expect.poll(() => route(), { timeout: 10_000 }).toBe('/dashboard');
}

async function signOut() {
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('button', { name: 'Logout' }).click();
  await expect.poll(() => route()).toBe('/');
}

async function openUsersSection() {
  await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Users & roles' }).click();
  await expect.poll(() => page.getByRole('heading', { name: 'User Management' }).isVisible()).toBe(true);
}

async function openTab(name: 'Users' | 'Roles') {
  await page.getByRole('tab', { name }).click();
  await expect.poll(() => page.getByRole('tab', { name }).getAttribute('aria-selected')).toBe('true');
}

/** The signed-in user as the page keeps them. */
const sessionUser = () => page.evaluate(() => JSON.parse(sessionStorage.getItem('orvenil.session') ?? 'null')?.user ?? null);

async function expectDialogError(d: Locator, text: string) {
  await expect.poll(() => d.getByRole('alert').textContent()).toBe(text);
}

beforeAll(async () => {
  // Signing in opens the billing desk, which asks for today's rates when the shop has none: they are recorded.
  ({ server, token: ownerToken } = await newShopServer({ pin: OWNER_PIN, name: 'Meera Shah', serverArgs: ['--fake-fingerprint', 'verify'] }));
  browser = await launchBrowser();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1440, height: 900 });
  page.on('pageerror', (e) => console.error(e));
  await page.goto(server.readyUrl);
});

afterAll(() => closeShop({ browser, server }));

describe('users and roles in a browser', () => {
  it('refuses an unknown ID and a wrong PIN in the same words', async () => {
    await page.getByLabel('Employee ID').waitFor({ timeout: 10_000 });
    for (const [employeeId, pin] of [['OWNER', '0000'], ['NOBODY', OWNER_PIN]] as const) {
      await page.getByLabel('Employee ID').fill(employeeId);
      await page.getByLabel('Secure PIN').fill(pin);
      await page.getByRole('button', { name: 'Access System' }).click();
      await expect.poll(() => page.getByRole('alert').textContent()).toBe('Employee ID or PIN is not right.');
    }
    await page.screenshot({ path: join(artifacts, 'signin-refused.png'), animations: 'disabled' });
    expect(route()).toBe('/');
  });

  it('adds a user after refusing what the dialog checks, and the user signs in', async () => {
    await signIn('OWNER', OWNER_PIN);
    await openUsersSection();
    await expect.poll(() => visible(userRow('OWNER'))).toBe(true);
    const owner = userRow('OWNER');
    expect(await owner.getByRole('img', { name: 'Super Admin' }).count()).toBe(1);
    expect(await owner.locator('td').nth(1).textContent()).toBe('Super Admin');
    expect(await owner.locator('td').nth(3).textContent()).toBe('Active');

    await page.getByRole('button', { name: 'Add User' }).click();
    const add = dialog('Add New User');
    await add.getByRole('button', { name: 'Save User' }).click();
    await expectDialogError(add, 'Employee ID and Name are required.');
    await add.getByLabel('Employee ID / Username').fill('RAVI');
    await add.getByLabel('Full Name').fill('Ravi Kumar');
    await add.getByRole('button', { name: 'Save User' }).click();
    await expectDialogError(add, 'A PIN is required for new users.');
    await add.getByLabel('Login PIN (Min 4 digits)').fill('123');
    await add.getByRole('button', { name: 'Save User' }).click();
    await expectDialogError(add, 'PIN must be 4 to 8 digits.');
    await add.getByLabel('Login PIN (Min 4 digits)').fill('123456789');
    await add.getByRole('button', { name: 'Save User' }).click();
    await expectDialogError(add, 'PIN must be 4 to 8 digits.');
    await page.screenshot({ path: join(artifacts, 'user-dialog.png'), animations: 'disabled' });
    // The roles that exist are offered; a new user starts as a cashier and active.
    const roleOptions = await add.getByLabel('Role').locator('option').allTextContents();
    expect(roleOptions).toEqual(['Admin', 'Cashier', 'Manager']);
    expect(await add.getByLabel('Role').inputValue()).toBe('cashier');
    expect(await add.getByLabel('Account Active').isChecked()).toBe(true);
    await add.getByLabel('Login PIN (Min 4 digits)').fill(RAVI_PIN);
    await add.getByLabel('Login PIN (Min 4 digits)').press('Enter');
    await expect.poll(() => add.count()).toBe(0);

    const ravi = userRow('RAVI');
    await expect.poll(() => visible(ravi)).toBe(true);
    expect(await ravi.locator('td').allTextContents()).toEqual(['Ravi KumarRAVI', 'cashier', 'Register Fingerprint', 'Active', 'Never', '']);
    expect(await page.getByText('Enrol as many staff as you like on this computer (').count()).toBe(1);

    // The pretend reader takes any finger: register and remove Ravi's fingerprint.
    await ravi.getByRole('button', { name: 'Register Fingerprint' }).click();
    await expect.poll(() => ravi.locator('td').nth(2).textContent()).toBe('Fingerprint Enabled');
    await expect.poll(() => page.getByText('Fingerprint login enabled for Ravi Kumar').isVisible()).toBe(true);
    await page.screenshot({ path: join(artifacts, 'users-list.png'), animations: 'disabled' });
    await ravi.getByRole('button', { name: 'Remove Registered Biometric' }).click();
    await expect.poll(() => ravi.getByRole('button', { name: 'Register Fingerprint' }).isVisible()).toBe(true);
    await expect.poll(() => page.getByText('Fingerprint login disabled.').isVisible()).toBe(true);

    await signOut();
    await signIn('RAVI', RAVI_PIN);
    expect(await sessionUser()).toMatchObject({ name: 'Ravi Kumar', roleId: 'cashier', role: 'Sub Admin' });
    await expect.poll(() => page.getByRole('navigation', { name: 'Main menu' }).getByText('Ravi Kumar').isVisible()).toBe(true);
  });

  it('edits the user without a PIN, and the old PIN still signs them in', async () => {
    await signOut();
    await signIn('OWNER', OWNER_PIN);
    await openUsersSection();
    await expect.poll(() => visible(userRow('RAVI'))).toBe(true);
    expect(await userRow('RAVI').locator('td').nth(4).textContent()).toMatch(/^\d{2}\/\d{2}\/\d{4}, \d{1,2}:\d{2} [AP]M$/);
    await userRow('RAVI').getByRole('button', { name: 'Edit Ravi Kumar' }).click();
    const edit = dialog('Edit User');
    expect(await edit.getByLabel('New PIN (Leave blank to keep current)').inputValue()).toBe('');
    expect(await edit.getByLabel('Employee ID / Username').inputValue()).toBe('RAVI');
    await edit.getByLabel('Full Name').fill('Ravi K');
    await edit.getByRole('button', { name: 'Save User' }).click();
    await expect.poll(() => edit.count()).toBe(0);
    await expect.poll(() => userRow('RAVI').locator('td').first().textContent()).toBe('Ravi KRAVI');

    await signOut();
    await signIn('RAVI', RAVI_PIN);
    expect(await sessionUser()).toMatchObject({ name: 'Ravi K' });
  });

  it('creates a role, gives it a permission, assigns it, and refuses to delete it while held', async () => {
    // As a cashier, Ravi may not read the staff list, and sees the roles without changing them.
    await openUsersSection();
    await expect.poll(() => page.getByText('Could not load users: PERMISSION_DENIED: Your role does not allow this.').isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: 'Add User' }).count()).toBe(0);

    await signOut();
    await signIn('OWNER', OWNER_PIN);
    await openUsersSection();
    await openTab('Roles');
    const roleList = page.getByRole('navigation', { name: 'Roles' });
    await expect.poll(() => roleList.getByRole('button').allTextContents()).toEqual(['Admin1 user', 'Cashier1 user', 'ManagerNo users']);

    await page.getByRole('button', { name: 'New role' }).click();
    const create = dialog('New role');
    await create.getByLabel('Role name').fill('Cashier');
    await create.getByRole('button', { name: 'Create role' }).click();
    await expectDialogError(create, 'Another role already has this name.');
    await create.getByLabel('Role name').fill('Counter Lead');
    await create.getByLabel('Start with the permissions of').selectOption({ label: 'Cashier' });
    await create.getByRole('button', { name: 'Create role' }).click();
    await expect.poll(() => create.count()).toBe(0);
    await expect.poll(() => roleList.getByRole('button', { name: /Counter Lead/ }).getAttribute('aria-current')).toBe('true');

    const grid = page.getByRole('table', { name: 'Permissions: Counter Lead' });
    // Approving a bill over the credit limit is a permission of its own, not the Cashier's.
    expect(await grid.getByRole('switch', { name: 'Billing: Approve credit' }).getAttribute('aria-checked')).toBe('false');
    const staffList = grid.getByRole('switch', { name: 'Staff list: View' });
    expect(await grid.getByRole('switch', { name: 'Billing: Create' }).getAttribute('aria-checked')).toBe('true');
    expect(await staffList.getAttribute('aria-checked')).toBe('false');
    await staffList.click();
    await expect.poll(() => staffList.getAttribute('aria-checked')).toBe('true');
    await expect
      .poll(async () => JSON.parse((await storedRoles()).find((r) => r.id === 'counter_lead')?.permissions ?? '{}').users?.view)
      .toBe(true);
    await grid.getByRole('switch', { name: 'Billing: Create' }).click();
    await expect
      .poll(async () => JSON.parse((await storedRoles()).find((r) => r.id === 'counter_lead')?.permissions ?? '{}').billing?.create)
      .toBe(false);
    await page.mouse.move(0, 0);
    await page.screenshot({ path: join(artifacts, 'roles-grid.png'), animations: 'disabled' });

    // The admin role may not be emptied: switching its permissions off one by one stops at the last.
    await roleList.getByRole('button', { name: /Admin/ }).click();
    const adminGrid = page.getByRole('table', { name: 'Permissions: Admin' });
    await expect.poll(() => adminGrid.getByRole('switch', { name: 'Billing: Approve credit' }).getAttribute('aria-checked')).toBe('true');
    await page.mouse.move(0, 0);
    await page.screenshot({ path: join(artifacts, 'roles-grid-admin.png'), animations: 'disabled' });
    const adminOn = adminGrid.locator('[role="switch"][aria-checked="true"]');
    for (let left = await adminOn.count(); left > 1; left--) {
      await adminOn.first().click();
      await expect.poll(() => adminOn.count()).toBe(left - 1);
    }
    await adminOn.first().click();
    const refused = dialog('Role not saved');
    await expect.poll(() => refused.textContent()).toContain('The Admin role must keep at least one permission.');
    await refused.getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => adminOn.count()).toBe(1);

    await openTab('Users');
    await expect.poll(() => visible(userRow('RAVI'))).toBe(true);
    await userRow('RAVI').getByRole('button', { name: 'Edit Ravi K' }).click();
    const edit = dialog('Edit User');
    await edit.getByLabel('Role').selectOption({ label: 'Counter Lead' });
    await edit.getByRole('button', { name: 'Save User' }).click();
    await expect.poll(() => edit.count()).toBe(0);
    await expect.poll(() => userRow('RAVI').locator('td').nth(1).textContent()).toBe('counter_leadCounter Lead');

    await openTab('Roles');
    await expect.poll(() => roleList.getByRole('button', { name: /Counter Lead/ }).textContent()).toBe('Counter Lead1 user');
    await roleList.getByRole('button', { name: /Counter Lead/ }).click();
    await page.getByRole('button', { name: 'Delete role' }).click();
    await dialog('Delete role').getByRole('button', { name: 'Delete role' }).click();
    const notDeleted = dialog('Role not deleted');
    await expect.poll(() => notDeleted.textContent()).toContain('1 user still has this role. Give them another role first.');
    await notDeleted.getByRole('button', { name: 'OK' }).click();
    expect((await storedRoles()).map((r) => r.id)).toContain('counter_lead');
  });

  it("the role's permissions come with the user's next sign-in", async () => {
    await signOut();
    await signIn('RAVI', RAVI_PIN);
    const user = await sessionUser();
    expect(user).toMatchObject({ roleId: 'counter_lead', role: 'Sub Admin' });
    expect(user.permissions.users.view).toBe(true);
    expect(user.permissions.billing.create).toBe(false);
    expect(user.permissions.customers.create).toBe(true);

    // The staff list is now theirs to read; the roles stay the owner's to change.
    await openUsersSection();
    await expect.poll(() => visible(userRow('OWNER'))).toBe(true);
    expect(await page.getByRole('button', { name: 'Add User' }).count()).toBe(0);
    await openTab('Roles');
    await expect.poll(() => page.getByText('Only a Super Admin can change roles.').isVisible()).toBe(true);
    expect(await page.getByRole('switch', { name: 'Billing: View' }).first().isDisabled()).toBe(true);
    const token = await page.evaluate(() => JSON.parse(sessionStorage.getItem('orvenil.session')!).token);
    const refused = await call('save_role', { token, id: 'counter_lead', name: 'Counter Lead', permissions: {} });
    expect(refused.error).toBe('Only a Super Admin can change roles.');
  });

  it('a new PIN of ones own needs the current one', async () => {
    await openTab('Users');
    await expect.poll(() => visible(userRow('RAVI'))).toBe(true);
    await userRow('RAVI').getByRole('button', { name: 'Edit Ravi K' }).click();
    const edit = dialog('Edit User');
    await edit.getByLabel('New PIN (Leave blank to keep current)').fill('7391');
    await edit.getByRole('button', { name: 'Save User' }).click();
    await expectDialogError(edit, 'Enter your current PIN to set a new one.');
    await edit.getByLabel('Current PIN').fill('0000');
    await edit.getByRole('button', { name: 'Save User' }).click();
    await expect.poll(() => edit.getByRole('alert').textContent(), { timeout: 10_000 }).toBe('Your current PIN is not right.');
    await page.screenshot({ path: join(artifacts, 'users-own-pin.png'), animations: 'disabled' });
    await edit.getByLabel('Current PIN').fill(RAVI_PIN);
    await edit.getByRole('button', { name: 'Save User' }).click();
    // Two PIN hashes: the current one checked, the new one made.
    await expect.poll(() => edit.count(), { timeout: 10_000 }).toBe(0);

    await signOut();
    await signIn('RAVI', '7391');
    expect(await sessionUser()).toMatchObject({ name: 'Ravi K' });
  });
});
