// Screen timings on the five-year shop, taken in Debian's Chromium driven by playwright-core:
// the billing desk opening, the customer picker's keystrokes, the directory's first paint and the
// stock list (first paint, search keystrokes, sold history, pool mode).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { reportRows } from './reportScreens.mjs';
import { creditRows } from './creditScreen.mjs';
import { urdRows } from './urdScreen.mjs';
import { challanRows } from './challansScreen.mjs';
import { purchasesRows } from './purchasesScreen.mjs';
import { repairsRows } from './repairsScreen.mjs';
import { karigarsRows } from './karigarsScreen.mjs';

const percentile = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
};
const median = (v) => percentile(v, 50);

/** Today's local day as YYYY-MM-DD. */
function localDay(at = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

/** The desk asks for today's rates before anything else: record a row when the shop has none. */
async function ensureTodaysRates(ipc, p, token, sql) {
  const today = await ipc(p, 'db_query', { token, query: sql('rates/today.sql'), paramsList: [localDay()] });
  if (!today.answer.ok) throw new Error(`rates: ${today.answer.error}`);
  if (today.answer.value.length) return;
  const params = [`bench-rates-${Date.now()}`, localDay(), '7450', '8133.19', '90', 'system', new Date().toISOString(),
    '0', 'per_gram', '0', 'per_gram'];
  const r = await ipc(p, 'db_execute', { token, query: sql('rates/insert.sql'), paramsList: params });
  if (!r.answer.ok) throw new Error(`rates: ${r.answer.error}`);
}

/**
 * Milliseconds from the key's keydown in a search field to the frame that shows the back end's
 * answer for the text now in it: the customer picker's list, or the stock list, says which text it
 * answers in `data-answered` (the picker's field sends its text with blanks folded, as below). An
 * answer that has not come in 2 s counts as 2 s, so a lost one still weighs in the p95.
 */
async function keystroke(page, key, field = 'customer') {
  await page.evaluate((field) => {
    const input = field === 'customer'
      ? document.getElementById('customer-search-input')
      : document.querySelector('input[aria-label="Search stock"]');
    const answered = field === 'customer'
      ? () => {
        const list = document.getElementById(input.getAttribute('aria-controls'));
        const words = input.value.replaceAll('\u0000', '').replace(/\s+/g, ' ').trim();
        return list !== null && list.dataset.answered === words;
      }
      : () => input.closest('[data-answered]').dataset.answered === `in_stock|${input.value.trim()}`;
    window.__benchKey = new Promise((resolve) => {
      let down = 0;
      const watch = () => {
        const waited = performance.now() - down;
        if (answered()) requestAnimationFrame(() => resolve(performance.now() - down));
        else if (waited >= 2000) resolve(2000);
        else requestAnimationFrame(watch);
      };
      input.addEventListener('keydown', () => {
        down = performance.now();
        // After the key's own handling: the text has changed by the next frame.
        requestAnimationFrame(watch);
      }, { once: true });
    });
  }, field);
  await page.keyboard.press(key);
  return page.evaluate(() => window.__benchKey);
}

/** The stock list answering this tab and search text, or 30 s. */
const stockAnswered = (page, tab, text = '') =>
  page.locator(`section[data-answered="${tab}|${text}"]`).waitFor({ timeout: 30_000 });

async function stockRows({ p, token, ipc, row, fmt, root, page }) {
  const sql = (name) => fs.readFileSync(path.join(root, 'sql', name), 'utf8');
  const rows = [];
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  let start = performance.now();
  await menu().getByRole('link', { name: 'Inventory' }).click();
  await stockAnswered(page, 'in_stock');
  const warm = performance.now() - start;
  start = performance.now();
  await page.reload();
  await stockAnswered(page, 'in_stock');
  const cold = performance.now() - start;
  rows.push(row('B5', 'stock list first paint, in-stock tab, 200,000 items: from the desk / fresh page load', '≤ 0.5 s',
    `${fmt(warm / 1000, 2)} s / ${fmt(cold / 1000, 2)} s`, Math.max(warm, cold) <= 500));

  // Part of a weight typed a key at a time, and a name, then cleared.
  const search = page.getByLabel('Search stock');
  const strokes = [];
  for (const word of ['12.34', 'ring']) {
    await search.click();
    for (const key of word) strokes.push(await keystroke(page, key, 'stock'));
    for (let i = 0; i < word.length; i++) strokes.push(await keystroke(page, 'Backspace', 'stock'));
  }
  rows.push(row('B6', `stock search keystroke, in stock of 200,000 items (p95 of ${strokes.length})`, '≤ 100 ms',
    `p95 ${fmt(percentile(strokes, 95), 1)} ms (p50 ${fmt(median(strokes), 1)} ms)`, percentile(strokes, 95) <= 100));

  start = performance.now();
  await page.getByRole('tab', { name: /^Sold History/ }).click();
  await stockAnswered(page, 'sold');
  const sold = performance.now() - start;
  rows.push(row('B7', 'stock list "Sold History" first page, about 180,000 sold pieces', '≤ 0.5 s', `${fmt(sold / 1000, 2)} s`, sold <= 500));

  // Pool mode: the print settings say so while it is measured, then go back as they were.
  const stored = await ipc(p, 'db_query', { token, query: sql('shop_config/load_settings.sql'), paramsList: [] });
  if (!stored.answer.ok) throw new Error(`settings: ${stored.answer.error}`);
  const before = stored.answer.value.find((r) => r.key === 'print_settings')?.value ?? '{}';
  const save = async (value) => {
    const r = await ipc(p, 'db_execute', { token, query: sql('shop_config/save_print_settings.sql'), paramsList: [value] });
    if (!r.answer.ok) throw new Error(`settings: ${r.answer.error}`);
  };
  await save(JSON.stringify({ ...JSON.parse(before), inventoryMode: 'metal_pool' }));
  try {
    start = performance.now();
    await page.reload();
    await stockAnswered(page, 'in_stock');
    const pool = performance.now() - start;
    rows.push(row('B8', 'stock list first paint in pool mode (fresh page load)', '≤ 0.5 s', `${fmt(pool / 1000, 2)} s`, pool <= 500));
  } finally {
    await save(before);
  }
  return rows;
}

export async function screenRows({ p, pin, token, ipc, row, fmt, root }) {
  const sql = (name) => fs.readFileSync(path.join(root, 'sql', name), 'utf8');
  await ensureTodaysRates(ipc, p, token, sql);
  const rows = [];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenil-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
  });
  try {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.goto(`http://127.0.0.1:${p.port}/#key=${p.key}`);
    await page.getByLabel('Employee ID').fill('admin');
    await page.getByLabel('Secure PIN').fill(pin);
    await page.getByRole('button', { name: 'Access System' }).click();
    await page.waitForFunction(() => location.hash === '#/dashboard', null, { timeout: 30_000 });

    // The desk opening, three times from a fresh page load: rates and number on screen, then the
    // picker showing the back end's answer for a letter typed into the customer field.
    const deskReady = [];
    const pickerReady = [];
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      await page.reload();
      const billNo = page.getByLabel('Bill No.');
      await billNo.waitFor({ timeout: 30_000 });
      while ((await billNo.inputValue()) === '') await page.waitForTimeout(5);
      deskReady.push(performance.now() - start);
      // The desk puts the focus in the customer field: the cashier just types.
      await page.waitForFunction(() => document.activeElement?.id === 'customer-search-input', null, { timeout: 30_000 });
      await page.keyboard.type('a');
      await page.getByRole('option').first().waitFor({ timeout: 30_000 });
      pickerReady.push(performance.now() - start);
      await page.keyboard.press('Escape');
    }
    rows.push(row('B1', 'billing desk opens: bill number and rates on screen (median of 3 page loads)', '≤ 0.5 s',
      `${fmt(median(deskReady) / 1000, 2)} s`, median(deskReady) <= 500));
    rows.push(row('B2', 'billing desk opens: the picker shows customers for a typed letter, 50,000 customers (median of 3)', '≤ 0.3 s',
      `${fmt(median(pickerReady) / 1000, 2)} s`, median(pickerReady) <= 300));

    // Keystrokes in the picker, each answered by the back end's search: a customer's name typed
    // letter by letter, then taken back. A name about a third of the way down the list.
    const third = (await ipc(p, 'db_query', { token, query: sql('customers/page.sql'), paramsList: ['', '', '17000'] })).answer.value ?? [];
    const name = third.at(-1)?.name ?? 'Rajesh Kumar';
    const field = page.locator('#customer-search-input');
    await field.fill('');
    await field.click();
    const strokes = [];
    for (const ch of name.slice(0, 8)) strokes.push(await keystroke(page, ch === ' ' ? 'Space' : ch));
    for (let i = 0; i < 8; i++) strokes.push(await keystroke(page, 'Backspace'));
    await page.keyboard.press('Escape');
    rows.push(row('B3', `customer picker keystroke, 50,000 customers (p95 of ${strokes.length})`, '≤ 50 ms',
      `p95 ${fmt(percentile(strokes, 95), 1)} ms (p50 ${fmt(median(strokes), 1)} ms)`, percentile(strokes, 95) <= 50));

    // The directory's first paint (its count and first page): from the desk, and from a fresh page
    // load opened straight on the directory.
    const firstRow = () => page.getByRole('button', { name: 'View Details' }).first().waitFor({ timeout: 30_000 });
    let start = performance.now();
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Customers' }).click();
    await firstRow();
    const warm = performance.now() - start;
    start = performance.now();
    await page.reload();
    await firstRow();
    const cold = performance.now() - start;
    rows.push(row('B4', 'customer directory first paint, from the desk / fresh page load', '≤ 0.5 s',
      `${fmt(warm / 1000, 2)} s / ${fmt(cold / 1000, 2)} s`, Math.max(warm, cold) <= 500));

    rows.push(...(await stockRows({ p, token, ipc, row, fmt, root, page })));
    rows.push(...(await reportRows({ p, token, ipc, row, fmt, root, page })));
    rows.push(...(await creditRows({ row, fmt, page })));
    rows.push(...(await urdRows({ row, fmt, page })));
    rows.push(...(await challanRows({ row, fmt, page })));
    rows.push(...(await purchasesRows({ row, fmt, page })));
    rows.push(...(await repairsRows({ row, fmt, page })));
    rows.push(...(await karigarsRows({ row, fmt, page })));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return rows;
}
