import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { metalClassOf, paymentsTotal } from '../../ui/src/lib/billTypes';
import { formatMoney, formatWeight, toNumber } from '../../ui/src/lib/format';
import { roundTo } from '../../ui/src/lib/money';
import { artifacts, closeShop, ipcCall, localDay, openSignedInPage, seededServer, type Server, signInOnPage, type TestBrowser, typed } from './support';

// A tiny seeded shop of the last twenty days, with bills of every kind, old metal bought and some
// bills made here: a chain sold three times (4.74, 4.76 and 5.2 g), an estimate, and a bill that is
// cancelled. What the screen shows is checked against the bills themselves, read from the file
// with the three statements of the screen's own description and added up bill by bill here.

const PIN = '3690';

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
const day = (offset: number) => localDay(new Date(Date.now() + offset * 86_400_000));

/** Rows of `sql`, read from the shop's file beside the running program. */
function fileRows(sql: string): Record<string, any>[] {
  const r = spawnSync('sqlite3', ['-readonly', '-json', join(server.dataDir, 'orvenil.db'), sql], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`sqlite3: ${r.stderr || r.error}`);
  return r.stdout.trim() === '' ? [] : JSON.parse(r.stdout);
}

const rupees = (n: number) => roundTo(n, 0);
const isSale = (type: unknown) => type == null || type === '' || ['GST Invoice', 'sale', 'sales', 'Estimate', 'quotation'].includes(String(type));

/** The figures of a range, bill by bill, in the order the range's bills are read. */
function expected(from: string, to: string) {
  const bills = fileRows(
    `SELECT * FROM bills WHERE date(date) >= date('${from}') AND date(date) <= date('${to}') AND bill_type != 'returned' ` +
      `AND COALESCE(status, 'final') NOT IN ('cancelled', 'draft') ORDER BY date(date), rowid`,
  );
  const urd = fileRows(`SELECT * FROM urd_purchases WHERE date(date) >= date('${from}') AND date(date) <= date('${to}') AND status != 'returned'`);
  const names = new Map(fileRows('SELECT id, name FROM customers').map((c) => [c.id, c.name]));
  let revenue = 0;
  let expenses = 0;
  let cash = 0;
  let credit = 0;
  const add = (m: Map<string, number>, k: string, v: number) => m.set(k, (m.get(k) ?? 0) + v);
  const customers = new Map<string, number>();
  const categories = new Map<string, number>();
  const ornaments = new Map<string, number>();
  const metals = new Map<string, number>();
  const weights = new Map<string, number[]>();
  const sales: { number: string; customer: string; total: number }[] = [];
  const days = new Set<string>();
  for (const b of bills) {
    days.add(String(b.date).slice(0, 10));
    const total = toNumber(b.total);
    if (isSale(b.bill_type)) {
      revenue += total;
      cash += paymentsTotal(b.payments);
      credit += toNumber(b.balance_due);
      if (b.customer_id) add(customers, b.customer_id, total);
      sales.push({ number: b.bill_number, customer: names.get(b.customer_id) || 'Walk-in Customer', total });
      for (const line of JSON.parse(b.items || '[]')) {
        add(categories, line.category || 'Other', toNumber(line.totalValue));
        add(ornaments, line.name || 'Unknown Item', toNumber(line.totalValue));
        const w = toNumber(line.netWeight) || toNumber(line.grossWeight) || toNumber(line.weight);
        add(metals, metalClassOf(line), toNumber(line.totalValue));
        if (w > 0) weights.set(line.name || 'Unknown Item', [...(weights.get(line.name || 'Unknown Item') ?? []), w]);
      }
    } else if (b.bill_type === 'purchase') {
      expenses += total;
    }
  }
  for (const u of urd) {
    days.add(String(u.date).slice(0, 10));
    expenses += toNumber(u.amount);
  }
  const ranked = (m: Map<string, number>) => [...m].sort((a, b) => b[1] - a[1]);
  const topOrnaments = ranked(ornaments).slice(0, 10);
  const mode = (list: number[]) => {
    const counts = new Map<number, number>();
    let best: [number, number] = [0, 0];
    for (const w of list) {
      const half = Math.round(w * 2) / 2;
      const n = (counts.get(half) ?? 0) + 1;
      counts.set(half, n);
      if (n > best[1]) best = [half, n];
    }
    return best;
  };
  const categoryRows = ranked(categories);
  const categoryShown = categoryRows.length > 5 ? [...categoryRows.slice(0, 5), ['Other', categoryRows.slice(5).reduce((s, e) => s + e[1], 0)] as [string, number]] : categoryRows;
  revenue = rupees(revenue);
  expenses = rupees(expenses);
  const net = revenue - expenses;
  return {
    cards: {
      'Total Revenue': formatMoney(revenue),
      'Total Purchases': formatMoney(expenses),
      'Net Cashflow': `${net < 0 ? '-' : '+'}${formatMoney(Math.abs(net))}`,
      'Cashflow Margin': `${(revenue === 0 ? 0 : roundTo((net / revenue) * 100, 1)).toFixed(1)}%`,
    },
    creditPercent: `${(rupees(cash) + rupees(credit) === 0 ? 0 : roundTo((rupees(credit) / (rupees(cash) + rupees(credit))) * 100, 1)).toFixed(1)}%`,
    categories: categoryShown.map(([name, value]) => [name, formatMoney(rupees(value))]),
    ornaments: topOrnaments.map(([name, value]) => [name, formatMoney(rupees(value))]),
    weights: topOrnaments.map(([name]) => {
      const [w, n] = mode(weights.get(name) ?? []);
      return [name, n > 0 ? formatWeight(w) : '-', n > 0 ? `${n} sold` : '-'];
    }),
    sales: [...sales].sort((a, b) => b.total - a.total).slice(0, 10).map((s) => [s.number, s.customer, formatMoney(rupees(s.total))]),
    customers: ranked(customers).slice(0, 10).map(([id, total]) => [names.get(id) || 'Unknown', formatMoney(rupees(total))]),
    periods: days.size,
    metals: metals.size,
  };
}

const panel = (title: string) => page.getByRole('region', { name: title });

/** The texts of a table's body, cell by cell; the bill number cell keeps only the number. */
async function tableTexts(title: string): Promise<string[][]> {
  return panel(title)
    .locator('tbody tr')
    .evaluateAll((rows) =>
      rows.map((r) => [...r.querySelectorAll('td')].map((td) => (td.querySelector('span span')?.textContent ?? td.textContent ?? '').trim())),
    );
}

async function shownFigures() {
  const cards = await page.locator('dl[aria-label="Summary"] > div').evaluateAll((cells) =>
    Object.fromEntries(cells.map((c) => [c.querySelector('dt')!.textContent, c.querySelector('dd')!.textContent])),
  );
  const categories = await panel('Sales by Category')
    .locator('li')
    .evaluateAll((items) => items.map((li) => [...li.querySelectorAll('span.block')].map((s) => s.textContent!.trim())));
  const weightsPanel = panel('Highest Selling Weights');
  const seeAll = weightsPanel.getByRole('button', { name: /^See All/ });
  const folded = (await seeAll.count()) > 0;
  if (folded) await seeAll.click();
  const figures = {
    cards,
    creditPercent: await page.getByTestId('credit-percent').textContent(),
    categories,
    ornaments: (await tableTexts('Top Performing Ornaments')).map((r) => r.slice(1)),
    weights: await tableTexts('Highest Selling Weights'),
    sales: await tableTexts('Top 10 Largest Sales'),
    customers: (await tableTexts('Top 10 Customers')).map((r) => r.slice(1)),
  };
  if (folded) await weightsPanel.getByRole('button', { name: 'Show Less' }).click();
  return figures;
}

const answered = (from: string, to: string) => page.locator(`[data-answered="${from}|${to}"]`).waitFor({ timeout: 20_000 });
/** What the cards and tables should read, without the counts of trend points and metal bars. */
const onScreen = ({ periods: _periods, metals: _metals, ...figures }: ReturnType<typeof expected>) => figures;

async function saveBill(billData: Record<string, unknown>) {
  const r = await call('secure_save_bill', {
    token,
    billData: { subtotal: billData.total, discountAmount: 0, cgst: 0, sgst: 0, igst: 0, oldGoldExchange: '', notes: '', now: billData.date, ...billData },
  });
  expect(r.ok, r.error).toBe(true);
}

const chainLine = (grams: Record<string, number>, value: number) => ({ name: 'Analytics Chain', category: 'Gold', purity: '22K', totalValue: value, ...grams });

beforeAll(async () => {
  ({ server, token } = await seededServer({ scale: 'tiny', seed: 11, until: localDay(), pin: PIN }));

  // Large enough to lead the ornaments, so its weights are in the table.
  await saveBill({
    id: 'an-chain', billNumber: 'AN-1', billType: 'GST Invoice', date: `${day(-3)}T11:00:00`, total: 2_400_000, balanceDue: 400_000,
    items: JSON.stringify([chainLine({ grossWeight: 4.74 }, 800_000), chainLine({ netWeight: 4.76, grossWeight: 5.1 }, 800_000), chainLine({ grossWeight: 5.2 }, 800_000)]),
    payments: JSON.stringify([{ type: 'Cash', amount: 150_000 }, { type: 'UPI', amount: 1_850_000 }]),
  });
  await saveBill({
    id: 'an-estimate', billNumber: 'EST-901', billType: 'Estimate', date: `${day(-2)}T12:00:00`, total: 3_000_000, balanceDue: 0,
    items: JSON.stringify([{ name: 'Analytics Kada', category: 'Gold', purity: '22K', grossWeight: 20, totalValue: 3_000_000 }]),
    payments: '[]',
  });
  await saveBill({
    id: 'an-off', billNumber: 'AN-2', billType: 'GST Invoice', date: `${day(-2)}T13:00:00`, total: 9_000_000, balanceDue: 0,
    items: JSON.stringify([{ name: 'Analytics Crown', category: 'Gold', purity: '22K', grossWeight: 90, totalValue: 9_000_000 }]),
    payments: JSON.stringify([{ type: 'UPI', amount: 9_000_000 }]),
  });
  const cancelled = await call('secure_cancel_bill', { token, billId: 'an-off', reason: 'test' });
  expect(cancelled.ok, cancelled.error).toBe(true);

  ({ browser, page } = await openSignedInPage(server, { pin: PIN, viewport: { width: 1366, height: 768 }, signInTimeout: 15_000 }));
});

afterAll(() => closeShop({ browser, server }));

// The tests run in order on one page: each starts where the one before left the screen.
describe('analytics in a browser', () => {
  it('opens on the last 30 days with the figures the bills give', async () => {
    await page.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Analytics' }).click();
    const from = day(-30);
    const to = day(0);
    await answered(from, to);
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Analytics & Insights');
    expect(await page.getByText('Comprehensive performance metrics for the selected period.').count()).toBe(1);
    expect(await page.getByRole('button', { name: /^Period:/ }).textContent()).toBe('Last 30 Days');

    const want = expected(from, to);
    expect(await shownFigures()).toEqual(onScreen(want));
    // The estimate counts and the cancelled bill does not; the chain's mode is 5.0 g, sold twice.
    expect(want.ornaments.map((o) => o[0])).toEqual(expect.arrayContaining(['Analytics Chain', 'Analytics Kada']));
    expect(want.ornaments.map((o) => o[0])).not.toContain('Analytics Crown');
    expect(want.weights).toContainEqual(['Analytics Chain', '5.000 g', '2 sold']);
    expect(want.sales.slice(0, 2)).toEqual([
      ['EST-901', 'Walk-in Customer', '₹30,00,000.00'],
      ['AN-1', 'Walk-in Customer', '₹24,00,000.00'],
    ]);
    // One point a day with bills or old metal, on both lines.
    expect(await panel('Sales Trend Analytics').locator('.recharts-line-dots circle').count()).toBe(2 * want.periods);
    expect(await panel('Metal Contribution').locator('.recharts-bar-rectangle').count()).toBe(want.metals);
  });

  it('shows five weights, then all with See All, and five again with Show Less', async () => {
    const weights = panel('Highest Selling Weights');
    const rows = () => weights.locator('tbody tr').count();
    expect(await rows()).toBe(5);
    await weights.getByRole('button', { name: 'See All (10)' }).click();
    expect(await rows()).toBe(10);
    await weights.getByRole('button', { name: 'Show Less' }).click();
    expect(await rows()).toBe(5);
  });

  it('is worked from the keyboard: the preset list opens, moves, closes on Esc and chooses on Enter', async () => {
    const button = page.getByRole('button', { name: /^Period:/ });
    await button.focus();
    await page.keyboard.press('ArrowDown');
    const list = page.getByRole('listbox', { name: 'Period' });
    await list.waitFor();
    expect(await list.getByRole('option').allTextContents()).toEqual([
      'Last 30 Days', 'Last 3 Months', 'Last 6 Months', 'This Quarter', 'Last 1 Year', 'This FY', 'Last FY', 'All Time', 'Custom Range',
    ]);
    await page.keyboard.press('End');
    await page.keyboard.press('Escape');
    expect(await list.count()).toBe(0);
    expect(await button.evaluate((b) => b === document.activeElement)).toBe(true);
    expect(await button.textContent()).toBe('Last 30 Days');

    await page.keyboard.press('Enter');
    await list.waitFor();
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    expect(await button.textContent()).toBe('This FY');
    const now = new Date();
    const fyStart = now.getMonth() >= 3 ? now.getFullYear() : now.getFullYear() - 1;
    await answered(`${fyStart}-04-01`, day(0));
    expect(await shownFigures()).toEqual(onScreen(expected(`${fyStart}-04-01`, day(0))));
    expect(await panel('Top Performing Ornaments').locator('th').last().textContent()).toBe('Revenue Generated (This FY)');
  });

  it('takes a custom range typed as dd/mm/yyyy, refusing a start after the end', async () => {
    await page.getByRole('button', { name: /^Period:/ }).click();
    await page.getByRole('option', { name: 'Custom Range' }).click();
    const start = page.getByLabel('Start Date');
    const end = page.getByLabel('End Date');
    // The fields open on the range shown.
    const now = new Date();
    const fyStart = now.getMonth() >= 3 ? now.getFullYear() : now.getFullYear() - 1;
    expect([await start.inputValue(), await end.inputValue()]).toEqual([typed(`${fyStart}-04-01`), typed(day(0))]);

    await start.fill(typed(day(-1)));
    await end.fill(typed(day(-3)));
    await page.getByRole('button', { name: 'Apply Range' }).click();
    expect(await page.getByRole('alert').textContent()).toBe('The start date is after the end date.');
    expect(await page.locator(`[data-answered="${fyStart}-04-01|${day(0)}"]`).count()).toBe(1);

    await start.fill(typed(day(-3)));
    await end.fill(typed(day(-1)));
    await end.press('Enter');
    await answered(day(-3), day(-1));
    expect(await shownFigures()).toEqual(onScreen(expected(day(-3), day(-1))));
    expect(await panel('Top 10 Largest Sales').locator('th').last().textContent()).toBe('Amount (Custom Range)');
  });

  it('fits 1366×768 and 1280×720 without scrolling sideways', async () => {
    await page.getByRole('button', { name: /^Period:/ }).click();
    await page.getByRole('option', { name: 'Last 30 Days' }).click();
    await answered(day(-30), day(0));
    for (const [width, height, file] of [
      [1366, 768, 'analytics.png'],
      [1280, 720, 'analytics-1280.png'],
    ] as const) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(300);
      const [scroll, client] = await page.locator('main').evaluate((m) => [m.scrollWidth, m.clientWidth]);
      expect(scroll, `${width}×${height}`).toBeLessThanOrEqual(client);
      await page.screenshot({ path: join(artifacts, file) });
    }
    await page.setViewportSize({ width: 1366, height: 768 });
  });

  it('shows the failure of a user whose role may not read reports', async () => {
    const other = await browser.context.newPage();
    try {
      // The shop's second user is a manager, whose role has no reports.
      await signInOnPage(other, server, 'E001', PIN, 15_000);
      await other.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Analytics' }).click();
      const alert = other.getByRole('alert');
      await alert.waitFor();
      expect(await alert.textContent()).toBe('Error loading data: PERMISSION_DENIED: Your role does not allow this.');
      expect(await other.locator('dl[aria-label="Summary"] dd').first().textContent()).toBe('₹0.00');
    } finally {
      await other.close();
    }
  });
});
