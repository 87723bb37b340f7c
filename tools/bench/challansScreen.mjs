// The delivery challan list's first paint on the five-year shop, in the same Chromium page as the
// other screen rows: from the menu to the challan count and first page on screen.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Milliseconds from opening the screen to its first page answered (the page says so in `data-answered`). */
async function firstPaint(page, open) {
  const since = performance.now();
  await open();
  await page.waitForFunction(() => (document.querySelector('[data-screen="delivery-challans"]')?.getAttribute('data-answered') ?? '') !== '', null, {
    timeout: 60_000,
    polling: 'raf',
  });
  return performance.now() - since;
}

export async function challanRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const times = [];
  let challans = 0;
  for (let i = 0; i < 3; i++) {
    // From another screen each time, so the screen reads its list afresh.
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    times.push(await firstPaint(page, () => menu().getByRole('link', { name: 'Delivery Challans' }).click()));
    const shown = (await page.getByText(/^Showing \d+–\d+ of \d+$/).textContent().catch(() => '')) ?? '';
    challans = Number(shown.replace(/.* of (\d+)$/, '$1')) || (await page.locator('tr[data-challan]').count());
  }
  const t = median(times);
  return [
    row('B19', `delivery challans first paint: the count and first page (${challans} challans; median of 3)`, '≤ 0.5 s',
      `${fmt(t / 1000, 2)} s`, t <= 500),
  ];
}
