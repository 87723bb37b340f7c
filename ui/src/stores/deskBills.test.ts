import fixtureText from '../../../tests/fixtures/desk_bills.json?raw';
import { describe, expect, it } from 'vitest';
import type { ExchangeEntry } from '../lib/computeLine';
import { billLine } from '../lib/testing/billLine';
import { defaultGstConfig, type OldGoldGstMode } from '../shell/settingsStore';
import { emptyBill, getBillDiscount, getFinalPayable, getGstSplit, getSubtotal, type BillState } from './billStore';

// The bills the back end's checks are tested on are the desk's own: each case's figures are what
// this store works out from its lines, discount, exchange and GST setting.
interface DeskCase {
  name: string;
  lines: Record<string, number>[];
  discountPercent: number;
  exchange: { weight: number; metalRate: number; deductionPercent: number }[];
  oldGoldGstMode: OldGoldGstMode;
  igstMode: boolean;
  figures: Record<'subtotal' | 'discountAmount' | 'cgst' | 'sgst' | 'igst' | 'total', number>;
}
const { cases } = JSON.parse(fixtureText) as { cases: DeskCase[] };

describe('the desk bills the back end checks', () => {
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const state: BillState = {
      ...emptyBill(),
      items: c.lines.map((l) => billLine({ name: 'Piece', ...l })),
      discountAmount: c.discountPercent,
      discountIsPercent: c.discountPercent > 0,
      oldGoldExchanges: c.exchange.map((e): ExchangeEntry => ({ description: 'Old', metal: 'Gold', purity: '22K', ...e })),
      igstMode: c.igstMode,
    };
    const gst = { ...defaultGstConfig(), oldGoldGstMode: c.oldGoldGstMode };
    const figures = { subtotal: getSubtotal(state), discountAmount: getBillDiscount(state), ...getGstSplit(state, gst), total: getFinalPayable(state, gst) };
    for (const [key, value] of Object.entries(c.figures)) expect(figures[key as keyof typeof figures], key).toBeCloseTo(value, 6);
  });
});
