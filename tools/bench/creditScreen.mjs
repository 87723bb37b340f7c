// The credit payments screen's first paint on the five-year shop, in the same Chromium page as the
// other screen rows: from the menu to the debtor list with its summary, its first page and that
// page's last transactions on screen.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Milliseconds from opening the screen to its first page answered (the page says so in `data-answered`). */
async function firstPaint(page, open) {
  const since = performance.now();
  await open();
  await page.waitForFunction(() => (document.querySelector('[data-screen="credit-payments"]')?.getAttribute('data-answered') ?? '') !== '', null, {
    timeout: 60_000,
    polling: 'raf',
  });
  return performance.now() - since;
}

export async function creditRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const times = [];
  let debtors = 0;
  for (let i = 0; i < 3; i++) {
    // From another screen each time, so the screen reads its list afresh.
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    times.push(await firstPaint(page, () => menu().getByRole('link', { name: 'Credit Payments' }).click()));
    const shown = (await page.getByText(/^Showing \d+ to \d+ of [\d,]+ customers$/).textContent()) ?? '';
    debtors = Number(shown.replace(/.* of ([\d,]+) customers$/, '$1').replaceAll(',', '')) || debtors;
  }
  const t = median(times);
  return [
    row('B14', `credit payments first paint: the debtor list, its summary and first page (${debtors} customers; median of 3)`, '≤ 0.5 s',
      `${fmt(t / 1000, 2)} s`, t <= 500),
  ];
}
