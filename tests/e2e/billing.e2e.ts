import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifacts, closeShop, ipcCall, newShopServer, openSignedInPage, repoRoot, type Server, type TestBrowser } from './support';

// The billing desk in a browser at the counter PC's size, composed from the keyboard. Every
// amount checked below is worked out by hand in the comments next to it.

const PIN = '2580';
const statement = (path: string) => readFileSync(join(repoRoot, 'sql', path), 'utf8');

let server: Server;
let browser: TestBrowser;
let page: Page;
let token: string;
const errors: string[] = [];

const call = (name: string, args: Record<string, unknown>) => ipcCall(server, name, args);
async function query(path: string, params: string[]): Promise<Record<string, any>[]> {
  const r = await call('db_query', { token, query: statement(path), paramsList: params });
  if (!r.ok) throw new Error(`${path}: ${r.error}`);
  return r.value;
}

const route = () => new URL(page.url()).hash.replace(/^#/, '') || '/';
const dialog = (name: string) => page.getByRole('dialog', { name });
const focusedId = () => page.evaluate(() => document.activeElement?.id ?? '');
const summary = (id: string) => page.getByTestId(`summary-${id}`).locator('[data-value]').textContent();
const lineRows = () => page.getByRole('table', { name: 'Bill items' }).locator('tbody tr');

/** Presses a key and waits until the focus is in the field whose id ends so. */
async function pressTo(key: string, idEnd: string | RegExp) {
  await page.keyboard.press(key);
  if (typeof idEnd === 'string') await expect.poll(focusedId).toMatch(new RegExp(`${idEnd}$`));
  else await expect.poll(focusedId).toMatch(idEnd);
}

/** Answers a message box with OK after checking its text. */
async function answerMessage(title: string, text: string | RegExp) {
  const box = dialog(title);
  if (typeof text === 'string') await expect.poll(() => box.textContent()).toContain(text);
  else await expect.poll(() => box.textContent()).toMatch(text);
  const full = (await box.textContent()) ?? '';
  await box.getByRole('button', { name: 'OK' }).click();
  await expect.poll(() => box.count()).toBe(0);
  return full;
}

beforeAll(async () => {
  ({ server, token } = await newShopServer({ pin: PIN, rates: false }));
  ({ browser, page } = await openSignedInPage(server, { pin: PIN, employeeId: 'OWNER', viewport: { width: 1366, height: 768 }, errors, consoleErrors: true }));
});

afterAll(() => closeShop({ browser, server }));

describe('the billing desk', () => {
  it('asks for today’s rates before anything else, and takes them typed in', async () => {
    const rates = dialog("Set Today's Metal Rates");
    await expect.poll(() => rates.isVisible(), { timeout: 10_000 }).toBe(true);
    // Opened because today has none: it cannot be closed.
    expect(await rates.getByRole('button', { name: 'Close' }).count()).toBe(0);
    // No rate sheet is set up: the rates are typed by hand.
    await expect.poll(() => rates.getByRole('switch', { name: 'Live Price' }).getAttribute('aria-checked')).toBe('false');
    await rates.getByLabel('Gold Rate (22K per gram)').fill('7450');
    await rates.getByLabel('Silver Rate (per gram)').fill('90');
    // 7450 ÷ 0.916 = 8133.19; × 0.75 = 6099.89.
    await expect.poll(() => rates.textContent()).toContain('24K: ₹8,133.19 · 18K: ₹6,099.89');
    await page.screenshot({ path: join(artifacts, 'billing-rates.png'), animations: 'disabled' });
    await rates.getByRole('button', { name: 'Save Rates' }).click();
    await expect.poll(() => rates.count()).toBe(0);

    const [row] = await query('rates/today.sql', [new Date().toLocaleDateString('en-CA')]);
    expect(row).toEqual({ gold_22k: 7450, gold_24k: 8133.19, silver_999: 90 });
    // A fresh shop's first invoice.
    expect(await page.getByLabel('Bill No.').inputValue()).toBe('1');
    // The badge shows the 22K rate and the silver rate in turn.
    await expect.poll(() => page.getByRole('button', { name: /Today's Gold: ₹7,450\.00\/g \(22K\), Today's Silver: ₹90\.00\/g/ }).count()).toBe(1);
  });

  it('creates the customer typed into the customer field', async () => {
    const field = page.getByRole('combobox', { name: 'Customer' });
    await field.click();
    await page.keyboard.type('Kavya Raman');
    await expect.poll(() => page.getByRole('option', { name: 'Create "Kavya Raman"' }).isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    const create = dialog('Create New Customer Profile');
    await expect.poll(() => create.getByLabel('Full Name').inputValue()).toBe('Kavya Raman');
    await create.getByLabel('Phone').fill('9876501234');
    await create.getByLabel('Address').fill('12 MG Road');
    await create.getByLabel('City').fill('Surat');
    await create.getByLabel('Phone').press('Enter');
    await expect.poll(() => create.count()).toBe(0);
    await expect.poll(() => field.inputValue()).toBe('Kavya Raman');
    await expect.poll(() => page.getByTestId('customer-phone').textContent()).toBe('9876501234');
    expect(await page.getByTestId('customer-address').textContent()).toBe('12 MG Road, Surat');
    await expect.poll(() => page.getByTestId('previous-dues').textContent()).toBe('0.00');
    expect(await page.getByTestId('previous-fine').textContent()).toBe('0.000 g');
  });

  it('composes a gold and a silver line, a discount and old gold from the keyboard, to the rupee', async () => {
    // Enter in the bill date starts the first line: Gold 22K at 97% of today's 7450 = 7226.50.
    await page.getByLabel('Bill Date').click();
    await pressTo('Enter', /^line-.+-name$/);

    await page.keyboard.type('gold chain');
    await pressTo('Enter', '-metal');
    await pressTo('Enter', '-purity');
    await pressTo('Enter', '-huid'); // a gold purity opens the HUID field
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('INPUT');
    await pressTo('Enter', '-pcs');
    await pressTo('Enter', '-gross');
    await page.keyboard.type('10.5e+');
    await pressTo('Enter', '-less');
    await page.keyboard.type('0.5');
    await pressTo('Enter', '-rate');
    await pressTo('Enter', '-making');
    await page.keyboard.type('650');
    await pressTo('Enter', '-makingType'); // "/g"
    await pressTo('Enter', '-extra');
    await page.keyboard.type('250');
    // Enter in Extra adds a line with the same metal, purity, rate and making charge.
    await pressTo('Enter', /^line-.+-name$/);
    expect(await lineRows().count()).toBe(2);
    const first = lineRows().nth(0);
    expect(await first.getByLabel('Item name, line 1').inputValue()).toBe('Gold Chain');
    expect(await first.getByLabel('Gross weight, line 1').inputValue()).toBe('10.500');
    // net 10.000 g × 7226.50 = 72,265.00; making 650 × 10 = 6,500.00; + 250 = 79,015.00.
    expect(await page.getByTestId('line-amount-1').textContent()).toBe('79,015.00');

    await page.keyboard.type('silver payal');
    await pressTo('Enter', '-metal');
    await page.keyboard.press('ArrowDown'); // Silver: 999 at 97% of 90 = 87.30
    await expect.poll(() => page.getByLabel('Rate, line 2').inputValue()).toBe('87.30');
    await pressTo('Enter', '-purity');
    await pressTo('Enter', '-pcs'); // a silver line has no HUID
    await page.keyboard.type('2');
    await pressTo('Enter', '-gross');
    await page.keyboard.type('45.2509'); // the fourth decimal is cut
    await pressTo('Enter', '-less');
    await pressTo('Enter', '-rate');
    await pressTo('Enter', '-making');
    // The 650 was copied from line 1, not typed on this line: it followed the metal to silver's
    // L rate (none set: empty).
    expect(await page.getByLabel('Making charge, line 2').inputValue()).toBe('');
    await page.keyboard.type('12');
    await pressTo('Enter', '-makingType');
    await page.keyboard.press('ArrowDown'); // "%"
    await pressTo('Enter', '-extra');
    // A third line comes; Enter in its untouched name drops it and goes to the discount.
    await pressTo('Enter', /^line-.+-name$/);
    expect(await lineRows().count()).toBe(3);
    await pressTo('Enter', 'bill-discount');
    expect(await lineRows().count()).toBe(2);
    // 45.250 g × 87.30 = 3,950.325; 12% of it = 474.039; amount 4,424.364.
    expect(await page.getByTestId('line-amount-2').textContent()).toBe('4,424.36');
    // Grams are summed metal by metal.
    expect(await page.getByTestId('sum-gross-gold').textContent()).toBe('10.500');
    expect(await page.getByTestId('sum-less-gold').textContent()).toBe('0.500');
    expect(await page.getByTestId('sum-net-gold').textContent()).toBe('10.000');
    expect(await page.getByTestId('sum-gross-silver').textContent()).toBe('45.250');
    expect(await page.getByTestId('sum-less-silver').textContent()).toBe('0.000');
    expect(await page.getByTestId('sum-net-silver').textContent()).toBe('45.250');

    // 10 per cent: type 10, then switch the ₹ button to %.
    await page.keyboard.type('10');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
    await expect.poll(() => page.getByRole('button', { name: /Discount in percent/ }).count()).toBe(1);
    await pressTo('Shift+Tab', 'bill-discount');

    // Enter in the discount opens the exchange; 4.200 g of 22K at today's 7450, 2% melting loss.
    await page.keyboard.press('Enter');
    const exchange = dialog('Old Gold Exchange');
    await expect.poll(() => exchange.isVisible()).toBe(true);
    await expect.poll(focusedId).toBe('exchange-description');
    expect(await exchange.getByLabel('Rate (₹/g)').inputValue()).toBe('7450');
    expect(await exchange.getByLabel('Melting Loss (%)').inputValue()).toBe('2');
    await page.keyboard.type('Old ring');
    await pressTo('Enter', 'exchange-weight');
    await page.keyboard.type('4.2');
    await pressTo('Enter', 'exchange-rate');
    // 4.2 × 7450 = 31,290.00; 2% = 625.80; 30,664.20.
    await expect.poll(() => exchange.textContent()).toContain('₹31,290.00');
    expect(await exchange.textContent()).toContain('₹625.80');
    await pressTo('Enter', 'exchange-description'); // adds the entry, back to the description
    await expect.poll(() => exchange.getByTestId('exchange-total').textContent()).toBe('Total Exchange Value₹30,664.20');
    expect(await exchange.textContent()).toContain('Gold · 22K · 4.200 g · ₹7,450.00/g · 2% loss');
    await page.screenshot({ path: join(artifacts, 'billing-exchange.png'), animations: 'disabled' });
    // Enter in the empty description is Done: the focus goes to Proceed to Payment.
    await page.keyboard.press('Enter');
    await expect.poll(() => exchange.count()).toBe(0);
    await expect.poll(focusedId).toBe('proceed-to-payment');

    // Metal 72,265.00 + 3,950.325 = 76,215.325; making 6,500 + 474.039 = 6,974.039; extra 250.
    expect(await summary('metal')).toBe('₹76,215.33');
    expect(await summary('making')).toBe('₹6,974.04');
    expect(await summary('extra')).toBe('₹250.00');
    // Sub total 83,439.364; 10% = 8,343.9364.
    expect(await summary('subtotal')).toBe('₹83,439.36');
    expect(await summary('discount')).toBe('− ₹8,343.94');
    // GST 3% of 75,095.4276 = 2,252.862828, half each.
    expect(await summary('cgst')).toBe('₹1,126.43');
    expect(await summary('sgst')).toBe('₹1,126.43');
    // 75,095.4276 + 2,252.862828 = 77,348.290428.
    expect(await summary('total')).toBe('₹77,348.29');
    expect(await summary('exchange')).toBe('− ₹30,664.20');
    // 77,348.290428 − 30,664.20 = 46,684.090428 → 46,684; round-off −0.090428.
    expect(await summary('net')).toBe('₹46,684.09');
    expect(await summary('roundoff')).toBe('-₹0.09');
    expect(await page.getByTestId('summary-previous').count()).toBe(0);
    expect(await summary('final')).toBe('₹46,684.00');
    expect(await page.getByTestId('weights-gold').textContent()).toBe('Gold:gross 10.500 g·net 10.000 g');
    expect(await page.getByTestId('weights-silver').textContent()).toBe('Silver:gross 45.250 g·net 45.250 g');

    await page.getByLabel('Notes').fill('Chain to be polished');
    await page.screenshot({ path: join(artifacts, 'billing-desk.png'), animations: 'disabled' });
  });

  it('saves the bill as a draft, keeps editing it, and updates it', async () => {
    await page.getByRole('button', { name: 'Save Draft' }).click();
    const text = await answerMessage('Draft saved', /Draft saved as DRAFT-[0-9A-F]{8}\. You can resume it from Day Book\./);
    const number = /DRAFT-[0-9A-F]{8}/.exec(text)![0];
    const [customer] = (await query('customers/search.sql', ['kavya raman', '10'])).filter((c) => c.name === 'Kavya Raman');

    const [row] = await query('bills/by_number.sql', [number]);
    expect(row).toMatchObject({
      bill_number: number,
      bill_type: 'GST Invoice',
      status: 'draft',
      customer_id: customer!.id,
      notes: 'Chain to be polished',
      payments: '[]',
      balance_due: 46684,
      sales_person_id: null,
    });
    expect(number).toBe(`DRAFT-${String(row!.id).slice(0, 8).toUpperCase()}`);
    // A draft stores the grand total before old metal, the amounts unrounded but each tax to the
    // paisa: 75,095.4276 taxable + CGST and SGST of 1,126.43 each.
    expect(row!.subtotal).toBeCloseTo(83439.364, 6);
    expect(row!.discount_amount).toBeCloseTo(8343.9364, 6);
    expect(row!.cgst).toBe(1126.43);
    expect(row!.sgst).toBe(1126.43);
    expect(row!.igst).toBe(0);
    expect(row!.total).toBeCloseTo(77348.2876, 6);
    expect(row!.date).toMatch(new RegExp(`^${new Date().toLocaleDateString('en-CA')}T\\d{2}:\\d{2}:\\d{2}$`));
    const items = JSON.parse(row!.items);
    expect(items.map((l: any) => [l.name, l.category, l.purity, l.pcs, l.grossWeight, l.stoneWeight, l.metalRate, l.makingChargeType, l.makingChargeValue, l.extraCharges])).toEqual([
      ['Gold Chain', 'Gold', '22K', 1, 10.5, 0.5, 7226.5, 'per_gram', 650, 250],
      ['Silver Payal', 'Silver', '999 Silver', 2, 45.25, 0, 87.3, 'percent', 12, 0],
    ]);
    expect(items[0].totalValue).toBe(79015);
    expect(JSON.parse(row!.old_gold_exchange)).toEqual([
      { description: 'Old ring', weight: 4.2, metal: 'Gold', purity: '22K', metalRate: 7450, deductionPercent: 2 },
    ]);

    // The desk goes on with the draft: saving again updates the same row.
    await expect.poll(() => page.getByRole('status').filter({ hasText: `Editing Bill #${number}` }).count()).toBe(1);
    await page.getByLabel('Notes').fill('Chain to be polished by Friday');
    await page.getByRole('button', { name: 'Save Draft' }).click();
    await answerMessage('Draft saved', `Draft ${number} updated.`);
    const rows = await query('bills/by_number.sql', [number]);
    expect(rows.map((r) => r.notes)).toEqual(['Chain to be polished by Friday']);
  });

  it('takes Enter on no field to the customer, and N to a new line without the making charge', async () => {
    const blur = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await blur();
    await pressTo('Enter', 'customer-search-input');
    await blur();
    await page.keyboard.press('n');
    await expect.poll(() => lineRows().count()).toBe(3);
    await expect.poll(focusedId).toMatch(/^line-.+-name$/);
    // The last line's metal, purity and rate, and silver's L rate (none recorded) for making.
    expect(await page.getByLabel('Metal, line 3').inputValue()).toBe('Silver');
    expect(await page.getByLabel('Rate, line 3').inputValue()).toBe('87.30');
    expect(await page.getByLabel('Making charge, line 3').inputValue()).toBe('');
    expect(await page.getByLabel('Making charge type, line 3').inputValue()).toBe('per_gram');
    await page.getByRole('button', { name: 'Remove line 3' }).click();
    await expect.poll(() => lineRows().count()).toBe(2);
  });

  it('asks before leaving with the bill, keeps it, or saves it as a draft and empties the desk', async () => {
    const menu = page.getByRole('navigation', { name: 'Main menu' });
    const guard = dialog('Unsaved work');
    // The day book's code arrives late, so the desk is still drawn when Billing is clicked again:
    // going back to it must not ask again (the prompt would stay open over the desk).
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    await page.route(/DayBookPage[^/]*\.js$/, async (r) => {
      await held;
      await r.continue();
    });
    await menu.getByRole('link', { name: 'Day Book' }).click();
    await expect.poll(() => guard.textContent()).toContain('A bill with 2 items is in progress.');
    await guard.getByRole('button', { name: 'Keep bill open & continue' }).click();
    await expect.poll(() => route()).toBe('/daybook');
    await menu.getByRole('link', { name: 'Billing' }).click();
    await expect.poll(() => route()).toBe('/dashboard');
    release();
    await page.waitForTimeout(200);
    expect(await guard.count()).toBe(0);
    await expect.poll(() => lineRows().count()).toBe(2);
    expect(await page.getByLabel('Item name, line 1').inputValue()).toBe('Gold Chain');
    expect(await summary('final')).toBe('₹46,684.00');

    await menu.getByRole('link', { name: 'Day Book' }).click();
    await guard.getByRole('button', { name: 'Save as draft & continue' }).click();
    await expect.poll(() => route()).toBe('/daybook');
    await menu.getByRole('link', { name: 'Billing' }).click();
    await expect.poll(() => page.getByText('Items: 0').isVisible()).toBe(true);
    expect(await page.getByText(/Editing Bill/).count()).toBe(0);
    expect(await page.getByRole('combobox', { name: 'Customer' }).inputValue()).toBe('');
  });

  it('checks the bill before payment and asks for a PAN above ₹2,00,000', async () => {
    await page.getByLabel('Bill Date').click();
    await pressTo('Enter', /^line-.+-name$/);
    await page.keyboard.type('bridal set');
    for (const next of ['-metal', '-purity', '-huid', '-pcs', '-gross']) await pressTo('Enter', next);
    // 30 g × 7226.50 = 2,16,795.00; + 3% GST 6,503.85 = 2,23,298.85.
    await page.keyboard.type('30');

    const proceed = page.getByRole('button', { name: 'Proceed to Payment' });
    await proceed.click();
    await answerMessage('Cannot continue', 'Please select a customer before proceeding to payment.');
    await expect.poll(focusedId).toBe('customer-search-input');
    await page.keyboard.type('Kavya');
    await expect.poll(() => page.getByRole('option', { name: /Kavya Raman/ }).isVisible()).toBe(true);
    await pressTo('Enter', 'bill-type');
    await expect.poll(() => summary('final')).toBe('₹2,23,299.00');

    await proceed.click();
    const pan = dialog('PAN required for this amount');
    await expect.poll(() => pan.textContent()).toContain(
      'This bill exceeds ₹2,00,000 and Kavya Raman has no PAN on file. Enter their PAN now, or skip and continue without it.',
    );
    await expect.poll(focusedId).toBe('pan-number');
    await page.keyboard.type('abcde123');
    await page.keyboard.press('Enter');
    await answerMessage('Cannot continue', 'PAN must be in the format ABCDE1234F.');
    await pan.getByLabel('PAN').fill('');
    await pan.getByLabel('PAN').pressSequentially('abcde1234fz');
    expect(await pan.getByLabel('PAN').inputValue()).toBe('ABCDE1234F');
    await pan.getByLabel('PAN').press('Enter');
    const payment = dialog('Payment & Settlement');
    await expect.poll(() => payment.getByTestId('pay-bill-amount').textContent()).toBe('₹2,23,299.00');
    await payment.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => payment.count()).toBe(0);
    const [customer] = (await query('customers/search.sql', ['kavya raman', '10'])).filter((c) => c.name === 'Kavya Raman');
    expect(customer!.pan_number).toBe('ABCDE1234F');

    // With the PAN on file the checks pass straight through.
    await proceed.click();
    await expect.poll(() => payment.isVisible()).toBe(true);
    await payment.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => payment.count()).toBe(0);
  });

  it('clears the desk after asking, and at once on Ctrl+N', async () => {
    const clear = dialog('Clear bill');
    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    await expect.poll(() => clear.textContent()).toContain('Clear the current bill? Entered items will be lost.');
    await clear.getByRole('button', { name: 'Cancel' }).click();
    expect(await lineRows().count()).toBe(1);
    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    await clear.getByRole('button', { name: 'Clear' }).click();
    await expect.poll(() => page.getByText('Items: 0').isVisible()).toBe(true);
    expect(await page.getByRole('combobox', { name: 'Customer' }).inputValue()).toBe('');

    await page.getByLabel('Bill Date').click();
    await pressTo('Enter', /^line-.+-name$/);
    await page.keyboard.type('ring');
    await page.keyboard.press('Control+n');
    await expect.poll(() => page.getByText('Items: 0').isVisible()).toBe(true);
    expect(errors).toEqual([]);
  });
});
