import purchaseRegisterSql from '@sql/reports/purchase_register.sql?raw';
import salesRegisterCountSql from '@sql/reports/sales_register_count.sql?raw';
import salesRegisterSql from '@sql/reports/sales_register.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row } from '../../db';
import { fakeDb, payments } from './fixtures';
import { buildPurchaseRegister } from './purchaseRegister';
import { buildSalesRegister, SALES_REGISTER_MAX_BILLS, tooManyBills } from './salesRegister';

const bangle = {
  name: 'Bangle',
  category: 'Gold',
  purity: '22K',
  pcs: 2,
  grossWeight: 10.5,
  stoneWeight: 0.5,
  netWeight: 0, // a desk line: net worked out as gross less stone
  hsnCode: '7113',
  huid: 'AB12CD',
  metalRate: 7000,
  makingChargeValue: 500,
  makingChargeType: 'per_gram',
  totalValue: 75000,
};
const payal = { name: 'Chandi Payal', category: 'Silver', purity: '925', grossWeight: 5.2, stoneWeight: 0.2, netWeight: 5, metalRate: 90, makingChargeValue: 10, makingChargeType: 'per_gram', totalValue: 600 };

const invoice: Row = {
  id: 'b1',
  bill_number: '701',
  bill_type: 'GST Invoice',
  status: 'final',
  date: '2026-03-02T11:00:00',
  created_at: '2026-03-02T11:00:00',
  items: JSON.stringify([bangle, payal]),
  subtotal: 75600,
  discount_amount: 600,
  cgst: 1125,
  sgst: 1125,
  igst: 0,
  // 75,600 − 600 + 2,250 − 11,760 of old gold
  total: 65490,
  old_gold_exchange: JSON.stringify([{ metal: 'Gold', purity: '22K', weight: 2, metalRate: 6000, deductionPercent: 2 }]),
  // ₹70,490 tendered, ₹5,000 of it toward the customer's older bills
  payments: payments({ type: 'Cash', amount: 40000, date: '2026-03-02T11:00:00' }, { type: 'UPI', amount: 30490, date: '2026-03-02T11:00:00' }),
  dues_paid: 5000,
  balance_due: 0,
  customer_name: 'Asha',
  customer_phone: '9876543210',
};
const estimate: Row = {
  id: 'b2',
  bill_number: 'EST-4',
  bill_type: 'Estimate',
  status: 'final',
  date: '2026-03-03T12:00:00',
  items: JSON.stringify([{ name: 'Coin', category: 'Gold', purity: '24K', weight: 3, totalValue: 20000 }]),
  subtotal: 20000,
  discount_amount: 0,
  cgst: 0,
  sgst: 0,
  igst: 0,
  total: 20000,
  old_gold_exchange: '',
  payments: payments({ type: 'Cash', amount: 5000 }),
  balance_due: 15000,
  customer_name: null,
};

/** The register's reads: the count, then each month's bills (the rows dated in it). */
function registerDb(rows: Row[], count = rows.length) {
  return fakeDb([
    [salesRegisterCountSql, [{ n: count }]],
    [salesRegisterSql, (params) => rows.filter((r) => String(r.date).slice(0, 10) >= String(params[0]) && String(r.date).slice(0, 10) <= String(params[1]))],
  ]);
}

async function register(includeEstimates?: boolean, rows: Row[] = [invoice, estimate], range = { from: '2026-03-01', to: '2026-03-31' }) {
  const { query, calls } = registerDb(rows);
  const doc = await buildSalesRegister({ ...range, includeEstimates }, undefined, { query });
  return { doc, calls: calls.filter((c) => c.sql === salesRegisterSql), figures: Object.fromEntries(doc.summary!.map((s) => [s.label, s.value])) };
}

describe('sales register', () => {
  it('reads a long period a month at a time, in order, saying how far it got', async () => {
    const april = { ...invoice, id: 'b-apr', bill_number: '120', date: '2026-04-03T10:00:00' };
    const progress: string[] = [];
    const { query, calls } = registerDb([invoice, estimate, april]);
    const doc = await buildSalesRegister({ from: '2026-02-20', to: '2026-04-10' }, { onProgress: (done, total, label) => progress.push(`${done}/${total} ${label}`) }, { query });
    expect(calls.filter((c) => c.sql === salesRegisterSql).map((c) => c.params.slice(0, 2))).toEqual([
      ['2026-02-20', '2026-02-28'],
      ['2026-03-01', '2026-03-31'],
      ['2026-04-01', '2026-04-10'],
    ]);
    expect(doc.tables[0]!.rows.map((r) => r.billNo)).toEqual([invoice.bill_number, estimate.bill_number, '120']);
    expect(progress.at(-1)).toBe('4/4 April 2026');
  });

  it('refuses a period of more bills than one register holds, before reading any', async () => {
    const { query, calls } = registerDb([invoice], SALES_REGISTER_MAX_BILLS + 1);
    await expect(buildSalesRegister({ from: '2000-01-01', to: '2026-12-31' }, undefined, { query })).rejects.toThrow(tooManyBills(SALES_REGISTER_MAX_BILLS + 1));
    expect(calls.filter((c) => c.sql === salesRegisterSql)).toEqual([]);
  });

  it('has a row per bill, the money counted once', async () => {
    const { doc, figures, calls } = await register();
    expect(calls[0]!.params).toEqual(['2026-03-01', '2026-03-31', '1']);
    expect(doc.tables[0]!.rows).toEqual([
      {
        date: '2026-03-02',
        billNo: '701',
        type: 'Tax invoice',
        customer: 'Asha',
        phone: '9876543210',
        pcs: 3,
        gross: 15.7,
        net: 15,
        taxable: 75000,
        cgst: 1125,
        sgst: 1125,
        igst: 0,
        total: 65490,
        oldGold: 11760,
        paid: 65490,
        balance: 0,
      },
      {
        date: '2026-03-03',
        billNo: 'EST-4',
        type: 'Estimate',
        customer: 'Walk-in',
        phone: '',
        pcs: 1,
        gross: 3,
        net: 3,
        taxable: 20000,
        cgst: 0,
        sgst: 0,
        igst: 0,
        total: 20000,
        oldGold: 0,
        paid: 5000,
        balance: 15000,
      },
    ]);
    expect(figures).toEqual({
      'Tax invoices': 1,
      Estimates: 1,
      'Sales value': 85490,
      'GST collected': 2250,
      'Received against these bills': 70490,
      'Still on credit': 15000,
      'Net weight sold': 18,
    });
  });

  it('has a row per line sold', async () => {
    const { doc } = await register();
    const items = doc.tables[1]!;
    expect(items.name).toBe('Items sold');
    expect(items.rows[0]).toEqual({
      date: '2026-03-02',
      billNo: '701',
      customer: 'Asha',
      item: 'Bangle',
      category: 'Gold',
      metal: 'Gold',
      purity: '22K',
      hsn: '7113',
      huid: 'AB12CD',
      pcs: 2,
      gross: 10.5,
      stone: 0.5,
      net: 10,
      rate: 7000,
      making: 500,
      makingType: 'per_gram',
      amount: 75000,
    });
    expect(items.rows.map((r) => [r.item, r.metal, r.pcs, r.net, r.hsn])).toEqual([
      ['Bangle', 'Gold', 2, 10, '7113'],
      ['Chandi Payal', 'Silver', 1, 5, ''],
      ['Coin', 'Gold', 1, 3, ''],
    ]);
  });

  it('leaves estimates out when asked to', async () => {
    const { doc, figures, calls } = await register(false);
    expect(calls[0]!.params[2]).toBe('0');
    expect(doc.tables[0]!.rows.map((r) => r.billNo)).toEqual(['701']);
    expect(doc.tables[1]!.rows).toHaveLength(2);
    expect(figures.Estimates).toBe(0);
  });

  it('is the document the report screen saves', async () => {
    const { doc } = await register(true, []);
    expect(doc).toMatchObject({ title: 'Sales register', period: '01/03/2026 – 31/03/2026', fileName: 'Sales_Register_2026-03-01_to_2026-03-31', landscape: true });
    const shape = (i: number) => doc.tables[i]!.columns.map((c) => `${c.label}:${c.type ?? ''}${c.total ? '+' : ''}`);
    expect(doc.tables.map((t) => t.name)).toEqual(['Bills', 'Items sold']);
    expect(shape(0)).toEqual([
      'Date:date', 'Bill no:', 'Type:', 'Customer:', 'Phone:', 'Pcs:number+', 'Gross wt:weight+', 'Net wt:weight+', 'Taxable:money+',
      'CGST:money+', 'SGST:money+', 'IGST:money+', 'Total:money+', 'Old gold:money+', 'Paid:money+', 'Balance:money+',
    ]);
    expect(shape(1)).toEqual([
      'Date:date', 'Bill no:', 'Customer:', 'Item:', 'Category:', 'Metal:', 'Purity:', 'HSN:', 'HUID:', 'Pcs:number+', 'Gross wt:weight+',
      'Stone wt:weight+', 'Net wt:weight+', 'Rate/g:money', 'Making:number', 'Making type:', 'Amount:money+',
    ]);
    expect(doc.summary!.map((s) => `${s.label}:${s.type ?? ''}`)).toEqual([
      'Tax invoices:', 'Estimates:', 'Sales value:money', 'GST collected:money', 'Received against these bills:money', 'Still on credit:money', 'Net weight sold:weight',
    ]);
  });

  it('reads a discount stored as a percentage as the desk meant it', async () => {
    // 10 stored on a ₹50,000 bill that came to ₹45,000: ten per cent.
    const bill = { ...invoice, items: '[]', subtotal: 50000, discount_amount: 10, cgst: 0, sgst: 0, old_gold_exchange: '[]', total: 45000 };
    const { doc } = await register(true, [bill]);
    expect(doc.tables[0]!.rows[0]!.taxable).toBe(45000);
  });
});

describe('purchase register', () => {
  it('lists vendor bills with their tax and what is still owed', async () => {
    const { query, calls } = fakeDb([
      [
        purchaseRegisterSql,
        [
          {
            bill_number: 'PUR-pb_1',
            vendor_bill_number: ' INV-1001 ',
            date: '2026-03-04',
            subtotal: 64350,
            discount_amount: 0,
            cgst: 965.25,
            sgst: 965.25,
            igst: 0,
            total: 66280.5,
            payments: payments({ date: '2026-03-04', amount: 30000, mode: 'bank_transfer', notes: 'Initial Payment' }, { date: '2026-03-10 12:00:00', amount: 6280.5, mode: 'cash' }),
            balance_due: 30000,
            vendor_name: 'Sona Traders',
            vendor_gstin: '27ABCDE1234F1Z5',
          },
          { bill_number: 'PUR-pb_2', vendor_bill_number: '', date: '2026-03-09', subtotal: 1000, cgst: 15, sgst: 15, total: 1030, payments: '', balance_due: 1030 },
        ],
      ],
    ]);
    const doc = await buildPurchaseRegister({ from: '2026-03-01', to: '2026-03-31' }, undefined, { query });
    expect(calls[0]!.params).toEqual(['2026-03-01', '2026-03-31']);
    expect(doc).toMatchObject({ title: 'Purchase register', fileName: 'Purchase_Register_2026-03-01_to_2026-03-31', landscape: true });
    expect(doc.tables[0]!.name).toBe('Purchases');
    expect(doc.tables[0]!.columns.map((c) => c.label)).toEqual([
      'Date', 'Vendor invoice', 'Vendor', 'GSTIN', 'Taxable', 'CGST', 'SGST', 'IGST', 'Invoice value', 'Paid', 'Balance',
    ]);
    expect(doc.tables[0]!.rows).toEqual([
      { date: '2026-03-04', invoice: 'INV-1001', vendor: 'Sona Traders', gstin: '27ABCDE1234F1Z5', taxable: 64350, cgst: 965.25, sgst: 965.25, igst: 0, total: 66280.5, paid: 36280.5, balance: 30000 },
      { date: '2026-03-09', invoice: 'PUR-pb_2', vendor: 'Unknown', gstin: '', taxable: 1000, cgst: 15, sgst: 15, igst: 0, total: 1030, paid: 0, balance: 1030 },
    ]);
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Purchase bills', 2],
      ['Purchases', 67310.5],
      ['Input tax (ITC)', 1960.5],
      ['Owed to vendors', 31030],
    ]);
  });
});
