import { describe, expect, it } from 'vitest';
import type { BillLine } from '../computeLine';
import type { StockItem } from '../lineEntry';
import type { TagLookup } from '../../stores/inventoryStore';
import { billLine } from '../testing/billLine';
import { createBillingHandler, type PricingRates } from './billing';
import type { PhoneRequest } from './types';

const rates: PricingRates = {
  gold22: 7226.5,
  gold24: 7889.19,
  silver: 87.3,
  lRates: { gold: { value: 450, type: 'per_gram' }, silver: { value: 12, type: 'percent' } },
};

const chain: StockItem = {
  id: 'itm_chain', sku: 'GOL26-1001', name: 'Rope Chain', category: 'Gold', metal_type: 'Gold', purity: '22K',
  gross_weight: 12.345, stone_weight: 0.345, fine_weight: 10.992, making_charge_type: 'per_gram',
  making_charge_value: 520, hsn_code: null, huid: 'HX12AB', status: 'in_stock',
};

/** A desk with a bill and a stock that answers by key; what was asked and told is kept. */
function desk(stock: Record<string, StockItem>, lines: BillLine[] = [], failing = false) {
  const asked: string[] = [];
  const notices: [string, string][] = [];
  const handler = createBillingHandler({
    findByTag: async (key): Promise<TagLookup> => {
      asked.push(key);
      return failing ? { failed: true } : { found: stock[key] };
    },
    lines: () => lines,
    addLine: (line) => lines.push(line),
    setPieces: (id, pcs) => {
      const at = lines.findIndex((l) => l.id === id);
      lines[at] = { ...lines[at]!, pcs };
    },
    rates: () => rates,
    notify: { success: (m) => notices.push(['success', m]), error: (m) => notices.push(['error', m]) },
    uuid: () => 'line-1',
  });
  const scan = (barcode: unknown, action = 'scan') => handler({ id: 'r', action, data: { barcode }, peer: 'p' } as PhoneRequest);
  return { scan, lines, asked, notices };
}

describe('instant billing', () => {
  it('adds the piece as a bill line, then one more of it on the second scan (pcs 2)', async () => {
    const d = desk({ 'GOL26-1001': chain });
    expect(await d.scan('GOL26-1001')).toEqual({
      ok: true,
      code: 'added',
      message: 'Added Rope Chain — 12.345 g',
      barcode: 'GOL26-1001',
      item: { name: 'Rope Chain', grossWeight: 12.345, netWeight: 12, purity: '22K' },
    });
    expect(d.lines).toHaveLength(1);
    expect(d.lines[0]).toMatchObject({ id: 'line-1', name: 'Rope Chain', sku: 'GOL26-1001', itemId: 'itm_chain', pcs: 1, metalRate: 7226.5, makingChargeValue: 520 });
    expect(await d.scan('gol26-1001')).toEqual({
      ok: true,
      code: 'qty_increased',
      message: 'Rope Chain — quantity now 2',
      barcode: 'gol26-1001',
      pcs: 2,
    });
    expect(d.lines.map((l) => l.pcs)).toEqual([2]);
    expect(d.notices).toEqual([
      ['success', '📱 Added Rope Chain to the bill'],
      ['success', '📱 Rope Chain: quantity now 2'],
    ]);
  });

  it.each([
    [undefined, 2],
    [0, 2],
    [3, 4],
  ])('a line of the SKU with pieces %j goes to %i', async (pcs, next) => {
    const line = billLine({ id: 'l9', name: 'Rope Chain', sku: 'GOL26-1001', ...(pcs === undefined ? {} : { pcs }) });
    if (pcs === undefined) delete (line as Partial<BillLine>).pcs;
    const d = desk({ 'GOL26-1001': chain }, [line]);
    expect(await d.scan('GOL26-1001')).toMatchObject({ code: 'qty_increased', pcs: next });
  });

  it('a line without a SKU is never the scanned piece', async () => {
    const d = desk({ T1: { ...chain, sku: '' } }, [billLine({ id: 'typed', name: 'Typed line', grossWeight: 3 })]);
    expect(await d.scan('T1')).toMatchObject({ code: 'added' });
    expect(d.lines).toHaveLength(2);
  });

  it('looks the tag up by the code before "|", trimmed and in capitals', async () => {
    const d = desk({});
    await d.scan('  hx12ab | Rope Chain 22K ');
    expect(d.asked).toEqual(['HX12AB']);
  });

  it.each([[''], ['   '], ['|x'], [42]])('an empty code %j', async (barcode) => {
    const d = desk({});
    expect(await d.scan(barcode)).toEqual({ ok: false, code: 'invalid', message: 'INVALID — the scanned code was empty.' });
    expect(d.asked).toEqual([]);
  });

  it('a tag that is not in inventory', async () => {
    const d = desk({});
    const long = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    expect(await d.scan(long)).toEqual({ ok: false, code: 'invalid', message: 'INVALID — this tag is not in inventory.', barcode: long });
    expect(d.notices).toEqual([['error', '📱 Invalid tag: ABCDEFGHIJKLMNOPQRSTU… is not in inventory']]);
  });

  it.each([
    ['sold', 'SOLD'],
    ['unregistered', 'UNREGISTERED'],
    ['on_approval', 'ON_APPROVAL'],
  ])('a piece that is %s cannot be billed', async (status, word) => {
    const d = desk({ T1: { ...chain, status } });
    expect(await d.scan('T1')).toEqual({ ok: false, code: 'not_in_stock', message: `Rope Chain is ${word} — it cannot be billed.`, barcode: 'T1' });
    expect(d.notices).toEqual([['error', `📱 Rope Chain is ${word} and cannot be billed`]]);
    expect(d.lines).toEqual([]);
  });

  it.each([['registry_save'], ['switch_modes'], ['lookup']])('%s is not for billing', async (action) => {
    const d = desk({ T1: chain });
    expect(await d.scan('T1', action)).toEqual({
      ok: false,
      code: 'wrong_page',
      message: 'The desktop is on Billing. Open Inventory on the desktop to register or attach tags.',
    });
  });

  it('a stock that cannot be read fails the request (the desk says so to the phone)', async () => {
    await expect(desk({}, [], true).scan('T1')).rejects.toThrow('The desktop could not read its stock. Try the tag again.');
  });
});
