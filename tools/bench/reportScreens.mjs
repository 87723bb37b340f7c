// Screen timings of the day book, the report screen and analytics on the five-year shop, in the
// same Chromium page as the other screen rows.
import fs from 'node:fs';
import path from 'node:path';

const pad = (n) => String(n).padStart(2, '0');
const isoDay = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const typedDay = (iso) => `${iso.slice(8, 10)}/${iso.slice(5, 7)}/${iso.slice(0, 4)}`;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** The busiest of the last 30 days, by the day book's own count. */
async function busiestDay({ p, token, ipc, sql }) {
  let best = { day: isoDay(new Date()), n: -1 };
  for (let i = 0; i < 30; i++) {
    const day = isoDay(new Date(Date.now() - i * 86_400_000));
    const r = await ipc(p, 'db_query', { token, query: sql('daybook/count.sql'), paramsList: [day, day, ''] });
    if (!r.answer.ok) throw new Error(`day book count: ${r.answer.error}`);
    const n = Number(r.answer.value[0]?.n ?? 0);
    if (n > best.n) best = { day, n };
  }
  return best;
}

/** Milliseconds until the day book's list answers the range and search it shows. */
async function dayBookAnswered(page, key, since) {
  await page.waitForFunction((k) => document.querySelector('[data-answered]')?.getAttribute('data-answered') === k, key, { timeout: 60_000 });
  return performance.now() - since;
}

/** "from|to" of the two presets measured here, as the report screen works them out. */
function rangeOf(preset) {
  const now = new Date();
  const y = now.getFullYear();
  const m = now.getMonth();
  if (preset === 'Last month') return `${isoDay(new Date(y, m - 1, 1))}|${isoDay(new Date(y, m, 0))}`;
  const start = m >= 3 ? y : y - 1;
  return `${start}-04-01|${start + 1}-03-31`;
}

/** Milliseconds from choosing a report and its preset to the preview of that report and range. */
async function reportPreview(page, id, title, preset) {
  await page.locator(`[data-report="${id}"]`).click();
  const since = performance.now();
  await page.getByRole('group', { name: 'Period' }).getByRole('button', { name: preset, exact: true }).click();
  const key = `${id}|${rangeOf(preset)}`;
  await page.waitForFunction((k) => document.querySelector(`[data-answered="${k}"]`) !== null, key, { timeout: 120_000, polling: 'raf' });
  return performance.now() - since;
}

export async function reportRows({ p, token, ipc, row, fmt, root, page }) {
  const sql = (name) => fs.readFileSync(path.join(root, 'sql', name), 'utf8');
  const rows = [];
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });

  // The day book opens on today; the busiest recent day is typed in, three times over.
  const busy = await busiestDay({ p, token, ipc, sql });
  await menu().getByRole('link', { name: 'Day Book' }).click();
  await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
  const times = [];
  for (let i = 0; i < 3; i++) {
    const other = isoDay(new Date(Date.parse(busy.day) - (i + 1) * 86_400_000));
    for (const day of [other, busy.day]) {
      await page.getByLabel('End date').fill(typedDay(day));
      const since = performance.now();
      await page.getByLabel('Start date').fill(typedDay(day));
      const t = await dayBookAnswered(page, `${day}|${day}|`, since);
      if (day === busy.day) times.push(t);
    }
  }
  rows.push(row('B9', `day book first paint, the busiest recent day (${busy.n} bills; median of 3)`, '≤ 0.3 s',
    `${fmt(median(times) / 1000, 2)} s`, median(times) <= 300));

  await menu().getByRole('link', { name: 'Reports' }).click();
  await page.locator('[data-report="stock"]').waitFor({ timeout: 30_000 });
  // Each starts from another preset, so choosing the measured one builds it afresh.
  await page.getByRole('group', { name: 'Period' }).getByRole('button', { name: 'Today', exact: true }).click();
  const sales = await reportPreview(page, 'sales', 'Sales register', 'Last month');
  rows.push(row('B10', 'sales register, last month: choosing it to its preview', '≤ 2 s', `${fmt(sales / 1000, 2)} s`, sales <= 2000));
  await page.locator('[data-report="gstr1"]').click();
  await page.getByRole('group', { name: 'Period' }).getByRole('button', { name: 'Today', exact: true }).click();
  const gstMonth = await reportPreview(page, 'gstr1', 'GSTR-1', 'Last month');
  rows.push(row('B11', 'GSTR-1, last month: choosing it to its preview', '≤ 2 s', `${fmt(gstMonth / 1000, 2)} s`, gstMonth <= 2000));
  const gstYear = await reportPreview(page, 'gstr1', 'GSTR-1', 'Financial year');
  rows.push(row('B12', 'GSTR-1, this financial year: choosing it to its preview', '≤ 10 s', `${fmt(gstYear / 1000, 2)} s`, gstYear <= 10_000));

  // Analytics opens on the last 30 days; the year is chosen from its period list.
  await menu().getByRole('link', { name: 'Analytics' }).click();
  const answered = () => page.locator('[data-answered]').getAttribute('data-answered');
  await page.waitForFunction(() => (document.querySelector('[data-answered]')?.getAttribute('data-answered') ?? '') !== '', null, { timeout: 60_000 });
  const month = await answered();
  const since = performance.now();
  await page.getByRole('button', { name: /^Period:/ }).click();
  await page.getByRole('option', { name: 'Last 1 Year', exact: true }).click();
  await page.waitForFunction((before) => {
    const now = document.querySelector('[data-answered]')?.getAttribute('data-answered') ?? '';
    return now !== '' && now !== before;
  }, month, { timeout: 60_000, polling: 'raf' });
  const year = performance.now() - since;
  rows.push(row('B13', 'analytics, the last year: choosing it to its charts and tables', '≤ 3 s', `${fmt(year / 1000, 2)} s`, year <= 3000));
  return rows;
}
