// The URD register's first paint on the five-year shop (300,000 purchases), in the same Chromium
// page as the other screen rows: opening it, then each filter set on its own, timed from the change
// to the first page of the rows it matches on screen. The page says which filters its rows answer in
// `data-answered`.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const answered = (page) => page.evaluate(() => document.querySelector('[data-screen="urd-register"]')?.getAttribute('data-answered') ?? '');

/** Milliseconds from `change` until the register shows rows for other filters than before. */
async function paintAfter(page, change) {
  const before = (await answered(page)) ?? '';
  const since = performance.now();
  await change();
  await page.waitForFunction((b) => {
    const now = document.querySelector('[data-screen="urd-register"]')?.getAttribute('data-answered') ?? '';
    return now !== '' && now !== b;
  }, before, { timeout: 60_000, polling: 'raf' });
  return performance.now() - since;
}

export async function urdRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const opening = [];
  for (let i = 0; i < 3; i++) {
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    opening.push(await paintAfter(page, () => menu().getByRole('link', { name: 'URD Register' }).click()));
  }
  const card = page.getByRole('group', { name: 'Register entries' });
  await page.waitForFunction(() => /\d/.test(document.querySelector('[aria-label="Register entries"]')?.textContent ?? ''), null, { timeout: 60_000 });
  const entries = ((await card.textContent()) ?? '').replace(/[^\d,]/g, '');

  // Each filter alone, then back to none: the metal, the status, the days up to one four years
  // back (its rows lie deep in the number order), a search that finds nothing (the whole register looked
  // through) and a seller's name.
  const d = new Date();
  const old = new Date(d.getFullYear() - 4, d.getMonth(), 1);
  const dd = (x) => `${String(x.getDate()).padStart(2, '0')}/${String(x.getMonth() + 1).padStart(2, '0')}/${x.getFullYear()}`;
  const filters = [
    ['metal Silver', () => page.getByLabel('Metal', { exact: true }).selectOption('Silver'), () => page.getByLabel('Metal', { exact: true }).selectOption('')],
    ['status Returned', () => page.getByLabel('Status', { exact: true }).selectOption('returned'), () => page.getByLabel('Status', { exact: true }).selectOption('')],
    ['to a day four years back', () => page.getByLabel('To', { exact: true }).fill(dd(old)), () => page.getByLabel('To', { exact: true }).fill('')],
    ['a search matching nothing', () => page.getByLabel('Search', { exact: true }).fill('zq-none'), () => page.getByLabel('Search', { exact: true }).fill('')],
    ['a seller searched', () => page.getByLabel('Search', { exact: true }).fill('Verma'), () => page.getByLabel('Search', { exact: true }).fill('')],
  ];
  const times = [];
  for (const [name, set, clear] of filters) {
    const t = [];
    for (let i = 0; i < 3; i++) {
      t.push(await paintAfter(page, set));
      await paintAfter(page, clear);
    }
    times.push([name, median(t)]);
  }
  const worst = Math.max(...times.map(([, t]) => t));
  const open = median(opening);
  return [
    row('B16', `URD register first paint (${entries} entries; median of 3): opening / each filter (${times.map(([n]) => n).join(', ')}; the search waits 150 ms for typing to settle)`,
      '≤ 0.5 s', `${fmt(open / 1000, 2)} s / ${times.map(([, t]) => fmt(t / 1000, 2)).join(', ')} s`, Math.max(open, worst) <= 500),
  ];
}
