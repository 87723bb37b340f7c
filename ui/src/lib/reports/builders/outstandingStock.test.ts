import outstandingSql from '@sql/reports/outstanding.sql?raw';
import stockSql from '@sql/reports/stock_in_hand.sql?raw';
import { describe, expect, it } from 'vitest';
import { fakeDb } from './fixtures';
import { buildOutstanding } from './outstanding';
import { buildStockInHand } from './stockInHand';

describe('outstanding by customer', () => {
  const asOf = '2026-03-31';
  const unpaid = [
    { customer_id: 'c1', date: '2026-03-01T10:00:00', balance_due: 1000, name: 'Asha', phone: '9876543210', advance_balance: 500 }, // 30 days
    { customer_id: 'c1', date: '2026-02-28T18:00:00', balance_due: 2000, name: 'Asha', phone: '9876543210', advance_balance: 500 }, // 31 days
    { customer_id: 'c2', date: '2026-01-30', balance_due: 4000, name: 'Ravi', phone: '9123456780', advance_balance: 0 }, // 60
    { customer_id: 'c2', date: '2026-01-29', balance_due: 100, name: 'Ravi', phone: '9123456780', advance_balance: 0 }, // 61
    { customer_id: 'c2', date: '2025-12-31', balance_due: 300, name: 'Ravi', phone: '9123456780', advance_balance: 0 }, // 90
    { customer_id: null, date: '2025-12-30', balance_due: 700, name: null, phone: null, advance_balance: null }, // 91
    { customer_id: 'gone', date: '2026-03-31', balance_due: 50, name: null, phone: null, advance_balance: null },
  ];

  it('ages each bill by whole days to the as-of date', async () => {
    const { query, calls } = fakeDb([[outstandingSql, unpaid]]);
    const doc = await buildOutstanding({ asOf }, undefined, { query });
    expect(calls[0]!.params).toEqual([asOf]);
    expect(doc.tables[0]!.rows).toEqual([
      { customer: 'Ravi', phone: '9123456780', bills: 3, oldest: '2025-12-31', d30: 0, d60: 4000, d90: 400, older: 0, total: 4400, advance: 0, net: 4400 },
      { customer: 'Asha', phone: '9876543210', bills: 2, oldest: '2026-02-28', d30: 1000, d60: 2000, d90: 0, older: 0, total: 3000, advance: 500, net: 2500 },
      { customer: 'Walk-in', phone: '', bills: 1, oldest: '2025-12-30', d30: 0, d60: 0, d90: 0, older: 700, total: 700, advance: 0, net: 700 },
      { customer: 'Unknown', phone: '', bills: 1, oldest: '2026-03-31', d30: 50, d60: 0, d90: 0, older: 0, total: 50, advance: 0, net: 50 },
    ]);
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Customers with dues', 4],
      ['Total outstanding', 8150],
      ['Older than 90 days', 700],
    ]);
    expect(doc).toMatchObject({ title: 'Outstanding by customer', period: 'As of 31/03/2026', fileName: 'Outstanding_2026-03-31', landscape: true });
    expect(doc.tables[0]!.columns.map((c) => c.label)).toEqual(['Customer', 'Phone', 'Bills', 'Oldest bill', '0–30 days', '31–60', '61–90', '90+', 'Outstanding', 'Advance held', 'Net due']);
  });
});

describe('stock in hand', () => {
  const items = [
    { sku: 'G-1', barcode: 'G1', name: 'Ring', category: 'Gold', metal_type: 'gold', purity: '22K', gross_weight: 5.5, stone_weight: 0.5, net_weight: 5, fine_weight: 4.58, huid: 'AB12CD', purchase_price: 30000, mrp: 36000, created_at: '2026-01-02T10:00:00' },
    { sku: 'G-2', barcode: 'G2', name: 'Chain', category: 'Gold', metal_type: 'gold', purity: '22K', gross_weight: 10, stone_weight: 0, net_weight: null, fine_weight: 9.16, huid: '', purchase_price: 60000, mrp: 0, created_at: '2026-02-02' },
    { sku: 'S-1', barcode: '', name: 'Payal', category: 'Silver', metal_type: 'silver', purity: '925', gross_weight: 40.1234, stone_weight: 0, net_weight: 40.1234, fine_weight: 37.11, huid: null, purchase_price: 3500.555, mrp: 4200, created_at: '2026-02-03T10:00:00' },
  ];

  it('groups the pieces by metal, category and purity, and lists each', async () => {
    const { query } = fakeDb([[stockSql, items]]);
    const doc = await buildStockInHand(undefined, { query, today: '2026-03-15' });
    expect(doc).toMatchObject({ title: 'Stock in hand', period: 'As of 15/03/2026', fileName: 'Stock_2026-03-15', landscape: true });
    expect(doc.tables[0]!.rows).toEqual([
      { metal: 'Gold', category: 'Gold', purity: '22K', pieces: 2, gross: 15.5, net: 15, fine: 13.74, cost: 90000, mrp: 36000 },
      { metal: 'Silver', category: 'Silver', purity: '925', pieces: 1, gross: 40.123, net: 40.123, fine: 37.11, cost: 3500.56, mrp: 4200 },
    ]);
    expect(doc.tables[1]!.rows[1]).toEqual({ sku: 'G-2', barcode: 'G2', item: 'Chain', category: 'Gold', purity: '22K', huid: '', gross: 10, stone: 0, net: 10, cost: 60000, mrp: 0, added: '2026-02-02' });
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Pieces in stock', 3],
      ['Gross weight', 55.623],
      ['Net weight', 55.123],
      ['Cost value', 93500.56],
    ]);
    expect(doc.tables.map((t) => [t.name, t.columns.map((c) => c.label).join(', ')])).toEqual([
      ['By category', 'Metal, Category, Purity, Pieces, Gross wt, Net wt, Fine wt, Cost, MRP'],
      ['Pieces', 'SKU, Barcode, Item, Category, Purity, HUID, Gross wt, Stone wt, Net wt, Cost, MRP, Added'],
    ]);
  });
});
