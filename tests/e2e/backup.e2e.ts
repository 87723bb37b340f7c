import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, ipcCall, launchBrowser, newShopServer, type Server, startServer, tempDir, type TestBrowser } from './support';

let server: Server;
let browser: TestBrowser;
let page: Page;
const work = tempDir('orvenil-backup-e2e-');
// A blank and a quote in the drive's name: the restore command has to quote it for the shell.
const stick = join(work, "Ravi's stick 2");
const backupFolder = join(stick, 'OrvenilBackups');
const drivesFile = join(work, 'drives.txt');
const GOLD_22K = 6789;
const PASSWORD = 'tulsi gold 4';

const dialog = (name: string) => page.getByRole('dialog', { name });
const backupFiles = () => readdirSync(backupFolder).filter((f) => f.endsWith('.orvbak'));
const shellWord = (text: string) => `'${text.replaceAll("'", `'\\''`)}'`;

beforeAll(async () => {
  mkdirSync(artifacts, { recursive: true });
  mkdirSync(stick, { recursive: true });
  writeFileSync(join(stick, '.orvenil_backup_target'), '');
  // No drive yet: it is plugged in by writing the list.
  ({ server } = await newShopServer({ pin: '2580', name: 'Meera', serverArgs: ['--fake-drives', drivesFile], rates: { gold22: GOLD_22K } }));
  browser = await launchBrowser();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(work, { recursive: true, force: true });
});

describe('backups to the marked drive, and restoring one', () => {
  it('offers a backup before sign-in and asks for the password once signed in', async () => {
    await page.goto(server.readyUrl);
    await page.getByLabel('Employee ID').waitFor({ timeout: 10_000 });
    writeFileSync(drivesFile, `${stick}\n`);

    const prompt = dialog('USB Detected');
    await prompt.waitFor({ timeout: 10_000 });
    await expect.poll(() => prompt.innerText()).toContain('A removable drive was detected. Sign in to back up to this drive.');
    expect(await prompt.getByLabel('Master Backup Password').count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'backup-prompt-before-sign-in.png'), animations: 'disabled' });
    await prompt.getByRole('button', { name: 'Back up after sign-in' }).click();
    await prompt.waitFor({ state: 'detached' });

    await page.getByLabel('Employee ID').fill('OWNER');
    await page.getByLabel('Secure PIN').fill('2580');
    await page.getByRole('button', { name: 'Access System' }).click();

    const field = prompt.getByPlaceholder('Enter Master Password');
    await field.waitFor();
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await field.fill(PASSWORD);
    await prompt.getByRole('button', { name: 'Start Backup' }).click();
    await expect
      .poll(() => prompt.getByRole('status').innerText(), { timeout: 30_000 })
      .toMatch(new RegExp(`^Backup saved to ${backupFolder.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}/orvenil-\\d{8}-\\d{6}\\.orvbak \\(`));
    await prompt.waitFor({ state: 'detached', timeout: 10_000 });
    expect(backupFiles()).toHaveLength(1);
  });

  it('backs up from the settings, lists the backups and gives a restore command that works', async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Settings' }).click();
    await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Backup' }).click();
    await page.getByRole('heading', { name: 'Encrypted USB backup' }).waitFor();
    await page.getByText(stick, { exact: true }).waitFor();
    const rows = page.locator('table tbody tr');
    await expect.poll(() => rows.count()).toBe(1);

    const password = page.getByLabel('Backup password');
    const confirmation = page.getByLabel('Confirm password');
    const start = page.getByRole('button', { name: 'Back up to USB' });
    const refused = page.getByRole('alert');
    for (const [first, second, text] of [
      ['abc', 'abc', 'The backup password must be at least 4 characters.'],
      [PASSWORD, `${PASSWORD}!`, 'The two passwords do not match.'],
    ] as const) {
      await password.fill(first);
      await confirmation.fill(second);
      await start.click();
      await expect.poll(() => refused.innerText()).toBe(text);
    }
    expect(backupFiles()).toHaveLength(1);

    // Hold the call until the running state has been seen.
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    await page.route('**/ipc/trigger_backup', async (route) => {
      await held;
      await route.continue();
    });
    await confirmation.fill(PASSWORD);
    await start.click();
    const running = page.getByRole('button', { name: 'Encrypting and saving…' });
    await running.waitFor();
    expect(await running.isDisabled()).toBe(true);
    release();
    const saved = page.getByText(/^Backup saved to /);
    await saved.waitFor({ timeout: 30_000 });
    await page.unroute('**/ipc/trigger_backup');
    expect(await password.inputValue()).toBe('');

    await expect.poll(() => rows.count()).toBe(2);
    const files = backupFiles();
    expect(files).toHaveLength(2);
    const savedText = await saved.innerText();
    const newest = files.find((f) => savedText.includes(join(backupFolder, f)))!;
    const first = files.find((f) => f !== newest)!;
    expect(newest).toBeDefined();
    // Newest first, and chosen for the restore.
    expect(await rows.nth(0).innerText()).toContain(newest);
    expect(await rows.nth(1).innerText()).toContain(first);
    expect(await rows.nth(0).getByRole('radio').isChecked()).toBe(true);
    await expect.poll(() => rows.nth(0).innerText()).toMatch(/\d{2}\/\d{2}\/\d{4} \d{2}:\d{2}/);

    const shown = await page.getByLabel('Restore command', { exact: true }).innerText();
    await page.getByRole('button', { name: 'Copy the restore command' }).click();
    await page.getByRole('button', { name: 'Copied' }).waitFor();
    const command = await page.evaluate(() => navigator.clipboard.readText());
    expect(command).toBe(shown);

    await page.setViewportSize({ width: 1280, height: 1400 });
    await page.getByRole('heading', { name: 'Encrypted USB backup' }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(artifacts, 'backup-section.png'), animations: 'disabled' });

    // As shown, it restores into this program's own folder: refused while the program runs there.
    const asShown = spawnSync('sh', ['-c', command], { input: `${PASSWORD}\n`, encoding: 'utf8' });
    expect(asShown.status).toBe(1);
    expect(asShown.stderr).toContain(`Orvenil is running on the data folder ${server.dataDir}. Close it, then run the restore again.`);

    const second = join(work, 'second data');
    const passwordFile = join(work, 'password.txt');
    writeFileSync(passwordFile, `${PASSWORD}\n`);
    const restored = spawnSync('sh', ['-c', `${command} --data-dir ${shellWord(second)} --password-file ${shellWord(passwordFile)}`], {
      encoding: 'utf8',
    });
    expect(restored.stderr).toBe('');
    expect(restored.status).toBe(0);
    expect(restored.stdout).toContain(`into ${second}`);

    const sql = (query: string) => spawnSync('sqlite3', [join(second, 'orvenil.db'), query], { encoding: 'utf8' }).stdout.trim();
    expect(sql('SELECT employee_id FROM users')).toBe('OWNER');
    expect(Number(sql('SELECT gold_22k FROM gold_rates'))).toBe(GOLD_22K);
    // The backups made so far are in the copy's own list of backups: the first one was.
    expect(sql('SELECT filename FROM backups')).toBe(first);

    const reopened = await startServer([], second);
    try {
      const login = await ipcCall(reopened, 'login', { employeeId: 'OWNER', pin: '2580' });
      expect(login.value).toMatchObject({ success: true, name: 'Meera' });
    } finally {
      await reopened.stop();
    }
  });

  it('says how to mark a drive when none is plugged in', async () => {
    rmSync(drivesFile);
    await page.getByRole('button', { name: 'Check again' }).click();
    await page.getByText('No backup drive found. Plug in the USB drive marked for Orvenil backups.').waitFor();
    expect(await page.getByText('create an empty file or folder named .orvenil_backup_target at the top level').count()).toBe(1);
    await page.getByText('Plug in the backup drive to see the backups on it.').waitFor();
    expect(await page.getByLabel('Restore command', { exact: true }).count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'backup-no-drive.png'), animations: 'disabled' });

    // A backup asked for now says so in the red frame.
    await page.getByLabel('Backup password').fill(PASSWORD);
    await page.getByLabel('Confirm password').fill(PASSWORD);
    await page.getByRole('button', { name: 'Back up to USB' }).click();
    await expect.poll(() => page.getByRole('alert').innerText()).toBe('No backup drive found. Plug in the USB drive marked for Orvenil backups.');
  });
});
