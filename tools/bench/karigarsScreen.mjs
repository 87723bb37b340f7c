// The karigars screen's first paint on the five-year shop, in the same Chromium page as the other
// screen rows: from the menu to the directory's first page with the tab counts and the long-out
// banner, then the active jobs tab to its pending page and the recent completed jobs.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Milliseconds until the screen says it answered for `tab` (in `data-answered`). */
async function answered(page, tab, act) {
  const since = performance.now();
  await act();
  await page.waitForFunction(
    (tab) => (document.querySelector('[data-screen="karigars"]')?.getAttribute('data-answered') ?? '').startsWith(`${tab}|`),
    tab,
    { timeout: 60_000, polling: 'raf' },
  );
  return performance.now() - since;
}

export async function karigarsRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const directory = [];
  const jobs = [];
  let tabs = '';
  for (let i = 0; i < 3; i++) {
    // From another screen each time, so the screen reads everything afresh.
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    directory.push(await answered(page, 'directory', () => menu().getByRole('link', { name: 'Karigars' }).click()));
    jobs.push(await answered(page, 'jobs', () => page.getByRole('tab', { name: /^Active Jobs/ }).click()));
    tabs = (await page.getByRole('tablist').textContent()) ?? tabs;
  }
  const karigars = /Directory \(([\d,]+)\)/.exec(tabs)?.[1] ?? '?';
  const pending = /Active Jobs \(([\d,]+)\)/.exec(tabs)?.[1] ?? '?';
  const d = median(directory);
  const j = median(jobs);
  return [
    row('B18', `karigars first paint: the directory with its counts and banner / the active jobs tab (${karigars} karigars, ${pending} pending jobs; median of 3)`,
      '≤ 0.5 s', `${fmt(d / 1000, 2)} s / ${fmt(j / 1000, 2)} s`, Math.max(d, j) <= 500),
  ];
}
