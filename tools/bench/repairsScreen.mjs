// The repairs screen's first paint on the five-year shop, in the same Chromium page as the other
// screen rows: from the menu to the board with its four columns and their counts on screen.

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

/** Milliseconds from opening the screen to its board answered (the page says so in `data-answered`). */
async function firstPaint(page, open) {
  const since = performance.now();
  await open();
  await page.waitForFunction(() => (document.querySelector('[data-screen="repairs"]')?.getAttribute('data-answered') ?? '') !== '', null, {
    timeout: 60_000,
    polling: 'raf',
  });
  return performance.now() - since;
}

export async function repairsRows({ row, fmt, page }) {
  const menu = () => page.getByRole('navigation', { name: 'Main menu' });
  const times = [];
  let tickets = 0;
  for (let i = 0; i < 3; i++) {
    // From another screen each time, so the screen reads its board afresh.
    await menu().getByRole('link', { name: 'Day Book' }).click();
    await page.getByLabel('Start date').waitFor({ timeout: 30_000 });
    times.push(await firstPaint(page, () => menu().getByRole('link', { name: 'Repairs' }).click()));
    const counts = await page.locator('[data-screen="repairs"] section[aria-label] h2 span').allTextContents();
    tickets = counts.reduce((sum, c) => sum + (Number(c.replaceAll(',', '')) || 0), 0) || tickets;
  }
  const t = median(times);
  return [
    row('B17', `repairs first paint: the board's four columns with their counts (${tickets} tickets; median of 3)`, '≤ 0.5 s',
      `${fmt(t / 1000, 2)} s`, t <= 500),
  ];
}
