// The purchases screen's first paint on the five-year shop, in the same Chromium page as the other
// screen rows: from the menu to the cards (sums over every purchase bill) and the first page of
// bills newest first with their vendors.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Milliseconds from opening the screen to its cards and first page answered (`data-answered`). */
async function firstPaint(page, open) {
  const since = performance.now();
  await open();
  await page.waitForFunction(() => (document.querySelector('[data-screen="purchases"]')?.getAttribute('data-answered') ?? '') !== '', null, {
    timeout: 60_000,
    polling: 'raf',
  });
  return performance.now() - since;
}

export async function purchasesRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const times = [];
  let bills = '';
  for (let i = 0; i < 3; i++) {
    // From another screen each time, so the screen reads its figures and list afresh.
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    times.push(await firstPaint(page, () => menu().getByRole('link', { name: 'Purchases' }).click()));
    bills = ((await page.getByRole('tab', { name: /^Purchase Bills \(/ }).textContent()) ?? '').replace(/\D/g, '') || bills;
  }
  const t = median(times);
  return [
    row('B15', `purchases first paint: the cards and the first page of bills (${bills} purchase bills; median of 3)`, '≤ 0.5 s',
      `${fmt(t / 1000, 2)} s`, t <= 500),
  ];
}
