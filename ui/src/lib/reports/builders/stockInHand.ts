import stockSql from '@sql/reports/stock_in_hand.sql?raw';
import { metalClassOf } from '../../billTypes';
import { displayDate } from '../../dates';
import type { BuildControl, ReportDocument } from '../document';
import { dayOf, num, r2, r3, text } from '../helpers';
import { reader, todayOf, type BuilderDeps } from './deps';

/** A piece's net weight: as stored, else gross less stone. */
const itemNet = (item: Record<string, unknown>): number =>
  num(item.net_weight) || Math.max(0, num(item.gross_weight) - num(item.stone_weight));

/** The pieces in stock today, by metal, category and purity, and one by one. */
export async function buildStockInHand(control?: BuildControl, deps?: BuilderDeps): Promise<ReportDocument> {
  const today = todayOf(deps);
  const read = reader(deps, control, 1);
  const items = await read('Stock', stockSql);

  const groups = new Map<string, { metal: string; category: string; purity: string; pieces: number; gross: number; net: number; fine: number; cost: number; mrp: number }>();
  let gross = 0;
  let net = 0;
  let cost = 0;
  const pieces = items.map((i) => {
    const metal = metalClassOf({ metal: i.metal_type, category: i.category, purity: i.purity, name: i.name });
    const category = text(i.category);
    const purity = text(i.purity);
    const key = JSON.stringify([metal, category, purity]);
    let g = groups.get(key);
    if (!g) {
      g = { metal, category, purity, pieces: 0, gross: 0, net: 0, fine: 0, cost: 0, mrp: 0 };
      groups.set(key, g);
    }
    const pieceNet = itemNet(i);
    g.pieces += 1;
    g.gross += num(i.gross_weight);
    g.net += pieceNet;
    g.fine += num(i.fine_weight);
    g.cost += num(i.purchase_price);
    g.mrp += num(i.mrp);
    gross += num(i.gross_weight);
    net += pieceNet;
    cost += num(i.purchase_price);
    return {
      sku: text(i.sku),
      barcode: text(i.barcode),
      item: text(i.name),
      category,
      purity,
      huid: text(i.huid),
      gross: r3(i.gross_weight),
      stone: r3(i.stone_weight),
      net: r3(pieceNet),
      cost: r2(i.purchase_price),
      mrp: r2(i.mrp),
      added: dayOf(i.created_at) || text(i.created_at),
    };
  });

  const byCategory = [...groups.values()]
    .sort((a, b) => a.metal.localeCompare(b.metal) || a.category.localeCompare(b.category) || a.purity.localeCompare(b.purity))
    .map((g) => ({
      metal: g.metal,
      category: g.category,
      purity: g.purity,
      pieces: g.pieces,
      gross: r3(g.gross),
      net: r3(g.net),
      fine: r3(g.fine),
      cost: r2(g.cost),
      mrp: r2(g.mrp),
    }));

  return {
    title: 'Stock in hand',
    period: `As of ${displayDate(today)}`,
    fileName: `Stock_${today}`,
    landscape: true,
    summary: [
      { label: 'Pieces in stock', value: items.length },
      { label: 'Gross weight', value: r3(gross), type: 'weight' },
      { label: 'Net weight', value: r3(net), type: 'weight' },
      { label: 'Cost value', value: r2(cost), type: 'money' },
    ],
    tables: [
      {
        name: 'By category',
        columns: [
          { key: 'metal', label: 'Metal' },
          { key: 'category', label: 'Category' },
          { key: 'purity', label: 'Purity' },
          { key: 'pieces', label: 'Pieces', type: 'number' },
          { key: 'gross', label: 'Gross wt', type: 'weight' },
          { key: 'net', label: 'Net wt', type: 'weight' },
          { key: 'fine', label: 'Fine wt', type: 'weight' },
          { key: 'cost', label: 'Cost', type: 'money', total: true },
          { key: 'mrp', label: 'MRP', type: 'money', total: true },
        ],
        rows: byCategory,
      },
      {
        name: 'Pieces',
        columns: [
          { key: 'sku', label: 'SKU' },
          { key: 'barcode', label: 'Barcode' },
          { key: 'item', label: 'Item' },
          { key: 'category', label: 'Category' },
          { key: 'purity', label: 'Purity' },
          { key: 'huid', label: 'HUID' },
          { key: 'gross', label: 'Gross wt', type: 'weight' },
          { key: 'stone', label: 'Stone wt', type: 'weight' },
          { key: 'net', label: 'Net wt', type: 'weight' },
          { key: 'cost', label: 'Cost', type: 'money', total: true },
          { key: 'mrp', label: 'MRP', type: 'money', total: true },
          { key: 'added', label: 'Added', type: 'date' },
        ],
        rows: pieces,
      },
    ],
  };
}
