import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, catalogueRows, catalogueWrite, closeShop, daysAgo, expectNoSidewaysScrolling, ipcCall, localDay, openSeededShop, type Server, type TestBrowser, typed } from './support';

// The karigars screen on a small seeded shop: a karigar of our own is added, given 50.000 g of
// 22K and gives back 48.750 g (1.250 g of ghat); a receipt heavier than the metal issued cannot
// be confirmed; a job issued a year ago is flagged on the screen and in the job work report.

const PIN = '2580';
const NAME = 'Aadil Kundankar';
const JOB = '5x Gold Bangles E2E';
const OLD_JOB = 'Old Kada E2E';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
let RETIRED = '';

const rows = (name: string, params: string[] = []) => catalogueRows(server, token, name, params);
const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const menu = () => page.getByRole('navigation', { name: 'Main menu' });
const painted = () => page.waitForFunction(() => (document.querySelector('[data-screen="karigars"]')?.getAttribute('data-answered') ?? '') !== '');
const pendingRow = (text: string) => page.getByRole('region', { name: 'Pending Jobs' }).locator('tbody tr', { hasText: text });
const dialog = (name: string) => page.getByRole('dialog', { name });

/** The same day a year back (29 February falls to the 28th). */
function yearBack(): string {
  const now = new Date();
  const at = new Date(now.getFullYear() - 1, now.getMonth(), 1);
  at.setDate(Math.min(now.getDate(), new Date(at.getFullYear(), at.getMonth() + 1, 0).getDate()));
  return localDay(at);
}

async function openKarigars() {
  // From another screen, so the screen reads everything afresh.
  await menu().getByRole('link', { name: 'Day Book' }).click();
  await expect.poll(() => route()).toBe('/daybook');
  await menu().getByRole('link', { name: 'Karigars' }).click();
  await expect.poll(() => route()).toBe('/karigars');
  await painted();
}

const ourJob = async (description: string) => (await rows('karigars/pending_page', ['500', '0'])).find((j) => j.description === description);

beforeAll(async () => {
  ({ server, token, browser, page } = await openSeededShop({
    scale: 'small', seed: 7, pin: PIN,
    // One of the seeded karigars is no longer given work (no screen changes that).
    beforeStart: (dataDir) => {
      const retired = spawnSync('sqlite3', [join(dataDir, 'orvenil.db'), "UPDATE karigars SET is_active = 0 WHERE id = (SELECT id FROM karigars ORDER BY name, id LIMIT 1) RETURNING name"], { encoding: 'utf8' });
      if (retired.status !== 0 || !retired.stdout.trim()) throw new Error(`retiring a karigar: ${retired.stderr}`);
      RETIRED = retired.stdout.trim();
    },
  }));
}, 120_000);

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each builds on what the one before did.
describe('karigars', () => {
  it('adds a karigar, who shows in the directory as a card', async () => {
    await openKarigars();
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe('Karigars');
    expect(await page.getByText('Manage artisans, metal issuance, and wastage (Ghat).').isVisible()).toBe(true);
    const before = Number((await rows('karigars/counts'))[0]!.karigars);
    expect(await page.getByRole('tab', { name: `Karigar Directory (${before})` }).isVisible()).toBe(true);

    await page.getByRole('button', { name: 'Add Karigar' }).click();
    const add = dialog('Add New Karigar');
    await add.getByLabel('Karigar Name').fill('aadil kundankar');
    await add.getByLabel('Phone Number').fill('9811100077');
    await add.getByLabel('Specialization').fill('Bangles');
    expect(await add.getByLabel('Specialization').getAttribute('placeholder')).toBe('e.g. Bangles, Chains, Casting');
    await add.getByRole('button', { name: 'Save Karigar' }).click();
    await expect.poll(() => add.getByRole('alert').textContent()).toBe('Ghat/Wastage Rate per Gram (₹) must be a number of 0 or more.');
    await add.getByLabel('Ghat/Wastage Rate per Gram (₹)').fill('12.50');
    await add.getByRole('button', { name: 'Save Karigar' }).click();
    await expect.poll(() => add.isVisible()).toBe(false);

    await expect.poll(() => page.getByRole('tab', { name: `Karigar Directory (${before + 1})` }).isVisible()).toBe(true);
    const card = page.locator('[data-karigar]', { hasText: NAME });
    await expect.poll(() => card.count()).toBe(1);
    expect(await card.locator('[aria-hidden]').first().textContent()).toBe('A'); // the first letter of the name
    const text = (await card.textContent()) ?? '';
    expect(text).toContain(NAME);
    expect(text).toContain('Active');
    expect(text).toContain('Bangles');
    expect(text).toContain('Phone:9811100077');
    expect(text).toContain('Rate (Ghat):₹12.50/g');
    await page.screenshot({ path: join(artifacts, 'karigars-directory.png') });
  });

  it('issues 50.000 g of 22K to an active karigar only', async () => {
    await page.getByRole('button', { name: 'Issue Metal' }).click();
    const issue = dialog('Issue Metal (New Job)');
    const select = issue.getByLabel('Select Karigar');
    await expect.poll(() => select.isEnabled()).toBe(true);
    const offered = await select.locator('option').allTextContents();
    expect(offered[0]).toBe('-- Select Karigar --');
    expect(offered).toContain(`${NAME} (Bangles)`);
    // Karigars no longer given work are in the directory but not offered.
    const directory = await rows('karigars/directory_page', ['500', '0']);
    const inactive = directory.filter((k) => Number(k.is_active) === 0);
    expect(inactive.map((k) => k.name)).toEqual([RETIRED]);
    expect(await page.locator('[data-karigar]', { hasText: RETIRED }).textContent()).toContain('Inactive');
    for (const k of inactive) expect(offered).not.toContain(`${k.name} (${k.specialization ?? ''})`);
    expect(offered.length).toBe(1 + directory.length - inactive.length);
    expect(await issue.getByLabel('Purity').locator('option').allTextContents()).toEqual(['24K (Pure Gold)', '22K (916)', '18K (750)', 'Fine Silver']);
    expect(await issue.getByLabel('Expected Return Date').inputValue()).toBe(typed(daysAgo(-3)));

    await issue.getByRole('button', { name: 'Issue Metal' }).click();
    await expect.poll(() => issue.getByRole('alert').textContent()).toBe('Please select a Karigar');
    await select.selectOption({ label: `${NAME} (Bangles)` });
    await issue.getByLabel('Job Description').fill(JOB);
    await issue.getByLabel('Metal Issued (g)').fill('50.000');
    await issue.getByLabel('Purity').selectOption({ label: '22K (916)' });
    await issue.getByRole('button', { name: 'Issue Metal' }).click();
    await expect.poll(() => issue.isVisible()).toBe(false);

    // The screen shows the jobs now.
    const row = pendingRow(JOB);
    await expect.poll(() => row.count()).toBe(1);
    const text = (await row.textContent()) ?? '';
    expect(text).toContain('kjob_');
    expect(text).toContain(typed(localDay()));
    expect(text).toContain(NAME);
    expect(text).toContain('50.000 g (22K)');
    const stored = (await ourJob(JOB))!;
    expect(stored).toMatchObject({ metal_issued_weight: 50, metal_issued_purity: '22K' });
    expect(stored.issued_date).toMatch(new RegExp(`^${localDay()} \\d{2}:\\d{2}:\\d{2}$`));
  });

  it('refuses a receipt heavier than the metal issued, on screen and in the back end', async () => {
    await pendingRow(JOB).getByRole('button', { name: /Receive Item/ }).click();
    const receive = dialog('Receive Finished Item');
    const body = (await receive.textContent()) ?? '';
    expect(body).toContain(`Karigar: ${NAME}`);
    expect(body).toContain(`Description: ${JOB}`);
    expect(body).toContain('Issued Weight: 50.000 g (22K)');
    await receive.getByLabel('Received Weight (g)').fill('50.100');
    expect(await receive.getByTestId('calculated-wastage').textContent()).toBe('Calculated Wastage (Ghat)-0.100 gWarning: Received weight is greater than issued weight!');
    expect(await receive.getByRole('button', { name: 'Confirm Receipt' }).isDisabled()).toBe(true);

    const job = (await ourJob(JOB))!;
    const r = await ipcCall(server, 'secure_receive_karigar_job', { token, jobId: job.id, receivedWeight: 50.1, labourCharge: 0 });
    expect(r).toMatchObject({ ok: false, error: 'Warning: Received weight is greater than issued weight!' });
    expect(await ourJob(JOB)).toBeDefined();
  });

  it('receives 48.750 g with a labour charge: 1.250 g of wastage in the completed jobs', async () => {
    const receive = dialog('Receive Finished Item');
    await receive.getByLabel('Received Weight (g)').fill('50');
    expect(await receive.getByTestId('calculated-wastage').textContent()).toBe('Calculated Wastage (Ghat)0.000 g');
    expect(await receive.getByRole('button', { name: 'Confirm Receipt' }).isDisabled()).toBe(false);
    await receive.getByLabel('Received Weight (g)').fill('48.750');
    expect(await receive.getByTestId('calculated-wastage').textContent()).toBe('Calculated Wastage (Ghat)1.250 g');
    await receive.getByLabel('Labour Charge (₹)').fill('1500');
    const job = (await ourJob(JOB))!;
    await receive.getByRole('button', { name: 'Confirm Receipt' }).click();
    await expect.poll(() => receive.isVisible()).toBe(false);

    await expect.poll(() => pendingRow(JOB).count()).toBe(0);
    const done = page.getByRole('region', { name: 'Completed Jobs (Recent)' }).locator('tbody tr', { hasText: JOB });
    await expect.poll(() => done.count()).toBe(1);
    expect(await done.locator('td').allTextContents()).toEqual([NAME, JOB, '50.000', '48.750', '1.250']);
    const stored = (await rows('karigars/completed_recent')).find((j) => j.id === job.id)!;
    expect(stored).toMatchObject({ received_weight: 48.75, wastage: 1.25, labour_charge: 1500 });
    // Received once: a second receipt is refused.
    const again = await ipcCall(server, 'secure_receive_karigar_job', { token, jobId: job.id, receivedWeight: 48.75, labourCharge: 0 });
    expect(again).toMatchObject({ ok: false, error: 'This job is already received.' });
  });

  it('flags a job out a year on the screen, with the count and weight out, and fits the window', async () => {
    const karigar = (await rows('karigars/active')).find((k) => k.name === NAME)!;
    await catalogueWrite(server, token, 'karigars/issue_job', [`kjob_${Date.now()}`, karigar.id, OLD_JOB, '30.000', '22K', `${yearBack()} 10:00:00`, '']);
    await openKarigars();
    const banner = page.getByTestId('long-out-banner');
    await expect.poll(() => banner.isVisible()).toBe(true);
    expect(await banner.textContent()).toContain('1 pending job has been with karigars for more than 11 months: 30.000 g of metal out (27.480 g fine).');
    expect(await banner.textContent()).toContain('taxed as supplied');

    await page.getByRole('tab', { name: /^Active Jobs/ }).click();
    await painted();
    const old = pendingRow(OLD_JOB);
    await expect.poll(() => old.count()).toBe(1);
    expect(await old.locator('[data-long-out]').textContent()).toBe('Over 11 months');
    // The seeded jobs are all of the last weeks: none is marked.
    expect(await page.locator('[data-long-out]').count()).toBe(1);

    await page.screenshot({ path: join(artifacts, 'karigars.png') });
    await expectNoSidewaysScrolling(page);
  });

  it('lists the old job in the job work report, flagged', async () => {
    await menu().getByRole('link', { name: 'Reports' }).click();
    await expect.poll(() => route()).toBe('/reports');
    const button = page.locator('[data-report="jobwork"]');
    expect(await button.textContent()).toContain('Job work (metal with karigars)');
    await button.click();
    await expect.poll(() => page.locator('[data-answered]').getAttribute('data-answered'), { timeout: 30_000 }).toBe(`jobwork|${localDay()}`);
    const line = page.locator('tr', { hasText: OLD_JOB });
    await expect.poll(() => line.count()).toBe(1);
    const text = (await line.textContent()) ?? '';
    expect(text).toContain(NAME);
    expect(text).toContain(typed(yearBack()));
    expect(text).toContain('30.000 g');
    expect(text).toContain('27.480 g');
    expect(text).toMatch(/Yes$/);
    expect(await page.getByText('treated as supplied on the day the metal was sent', { exact: false }).isVisible()).toBe(true);
    // The job received back is not out any more.
    expect(await page.locator('tr', { hasText: JOB }).count()).toBe(0);
    await page.screenshot({ path: join(artifacts, 'karigars-report.png') });
  });
});
