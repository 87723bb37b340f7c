import { describe, expect, it } from 'vitest';
import type { DeskRates, LRates } from '../../lib/rates';
import {
  challanDocument,
  challanFileName,
  challanLine,
  challanTotals,
  CHECKS,
  checkReceiver,
  cleanVehicle,
  dcData,
  isNumberClash,
  linesWithValues,
  nextChallanNumber,
  pieceOutcome,
  pieceValue,
  rowFromDcData,
  statusLabel,
  storedLines,
  typedMoney,
  vehicleAndMode,
  type ChallanLine,
  type ChallanRow,
  type ChallanStockItem,
  type Receiver,
} from './challan';

const rates: DeskRates = { gold22: 7000, gold24: 7640, silver: 90 };
const lRates: LRates = { gold: { value: 400, type: 'per_gram' }, silver: { value: 0, type: 'per_gram' } };

const ring: ChallanStockItem = {
  id: 'itm_1', sku: 'GL000001', name: 'Ring', category: 'Gold', metal_type: 'gold', purity: '22K',
  gross_weight: 5.5, stone_weight: 0.25, making_charge_type: 'per_gram', making_charge_value: 500, hsn_code: '7113', mrp: 0, status: 'in_stock',
};

const line = (id: string, gross: number, net: number, value: number, sku = id.toUpperCase()): ChallanLine => ({
  id, sku, name: `Piece ${id}`, hsnCode: '7113', metal: 'Gold', purity: '22K', grossWeight: gross, netWeight: net, totalValue: value,
});

describe('a piece on the challan', () => {
  it.each([
    // net 5.25 g × ₹7,000 + ₹500/g making
    ['its own making at the day rate', ring, 5.25 * 7000 + 5.25 * 500],
    ['the L rate when it has no making of its own', { ...ring, making_charge_value: 0 }, 5.25 * 7000 + 5.25 * 400],
    ['its MRP when set', { ...ring, mrp: '45000.456' }, 45000.46],
    ['silver by its fineness', { ...ring, category: 'Silver', metal_type: 'silver', purity: '925', making_charge_value: 0 }, 5.25 * 83.25],
  ])('is valued at %s', (_what, item, value) => {
    expect(pieceValue(item, rates, lRates)).toBeCloseTo(value, 2);
  });

  it('carries its tags, weights to the milligram and HSN (7113 when none)', () => {
    expect(challanLine({ ...ring, gross_weight: '5.50049', hsn_code: '' }, rates, lRates)).toMatchObject({
      id: 'itm_1', sku: 'GL000001', name: 'Ring', hsnCode: '7113', metal: 'Gold', purity: '22K', grossWeight: 5.5, netWeight: 5.25,
    });
  });

  it.each([
    ['added when in stock', ring, [], null],
    ['added with an empty status', { ...ring, status: '' }, [], null],
    ['refused when sold', { ...ring, status: 'sold' }, [], 'Ring (GL000001) is already sold.'],
    ['refused when already transferred', { ...ring, status: 'transferred' }, [], 'Ring (GL000001) is not in stock (transferred).'],
    ['refused when already on the challan', ring, [{ id: 'x' }, { id: 'itm_1' }], 'Ring (GL000001) is already on this challan (line 2).'],
    ['refused when no piece has the tag', undefined, [], 'No stock piece has the tag "ZZ-9".'],
  ] as const)('is %s', (_what, item, lines, refusal) => {
    const outcome = pieceOutcome(' ZZ-9 ', item, lines, rates, lRates);
    if (refusal === null) expect(outcome).toMatchObject({ kind: 'add', line: { id: 'itm_1' } });
    else expect(outcome).toEqual({ kind: 'refuse', message: refusal });
  });
});

describe('totals and typed values', () => {
  it('adds weights to the milligram and values to the paisa', () => {
    expect(challanTotals([line('a', 1.0005, 1, 0.105), line('b', 2.0004, 1.5, 0.2)])).toEqual({ pieces: 2, gross: 3.001, net: 2.5, value: 0.31 });
    expect(challanTotals([])).toEqual({ pieces: 0, gross: 0, net: 0, value: 0 });
  });

  it.each([
    ['12500.5', 12500.5],
    [' 0 ', 0],
    ['.75', 0.75],
    ['10.005', 10.01],
    ['', null],
    ['-5', null],
    ['1e3', null],
    ['abc', null],
  ])('reads the value %j as %j', (text, value) => {
    expect(typedMoney(text)).toBe(value);
  });

  it('takes the typed values, refusing the first bad one by its piece, and an empty challan', () => {
    const lines = [line('a', 1, 1, 100), line('b', 2, 2, 200)];
    expect(linesWithValues(lines, { a: '150' })).toEqual([{ ...lines[0], totalValue: 150 }, lines[1]]);
    expect(linesWithValues(lines, { a: '150', b: '-1' })).toBe('Value (₹) of B must be a number of 0 or more.');
    expect(linesWithValues(lines, { a: '' })).toBe(CHECKS.value('A'));
    expect(linesWithValues([], {})).toBe(CHECKS.noPieces);
  });
});

describe('the receiver and transport', () => {
  const other: Receiver = { kind: 'other', customerId: null, name: 'Pune Branch', address: '', gstin: '' };
  it.each([
    ['a named branch', other, null],
    ['a blank name', { ...other, name: '  ' }, CHECKS.receiverName],
    ['a good GSTIN in lower case', { ...other, gstin: ' 27abcde1234f1z5 ' }, null],
    ['a short GSTIN', { ...other, gstin: '27ABCDE1234' }, CHECKS.gstin],
    ['a customer not chosen', { ...other, kind: 'customer', name: '' }, CHECKS.chooseCustomer],
    ['a chosen customer', { ...other, kind: 'customer', customerId: 'c1', name: 'Asha' }, null],
  ] as const)('%s', (_what, r, message) => {
    expect(checkReceiver(r)).toBe(message);
  });

  it.each([
    ['mh12 ab  1234', 'MH12 AB 1234'],
    ['', ''],
    ['MH-12-AB-1234', 'MH-12-AB-1234'],
    ['MH12/AB', null],
  ])('keeps the vehicle number %j as %j', (typed, stored) => {
    expect(cleanVehicle(typed)).toBe(stored);
  });

  it.each([
    ['Road', 'MH12AB1234', 'Road (MH12AB1234)'],
    ['Hand Delivery', '', 'Hand Delivery'],
    ['Road', null, 'Road'],
    ['', 'KA01', '(KA01)'],
  ])('shows %j with %j as %j', (mode, vehicle, shown) => {
    expect(vehicleAndMode(mode, vehicle)).toBe(shown);
  });
});

describe('numbers and the save', () => {
  it.each([
    [0, 'DC-1'],
    [41, 'DC-42'],
    ['7', 'DC-8'],
    [null, 'DC-1'],
  ])('after the highest %j comes %j', (highest, next) => {
    expect(nextChallanNumber(highest)).toBe(next);
  });

  it('knows a number clash from other failures', () => {
    expect(isNumberClash('DC Insert Error: UNIQUE constraint failed: delivery_challans.challan_number')).toBe(true);
    expect(isNumberClash(new Error('DC Insert Error: UNIQUE constraint failed: delivery_challans.id'))).toBe(false);
    expect(isNumberClash('VALIDATION_ERROR: GL1 is not in stock.')).toBe(false);
  });

  it('sends the receiver, transport, lines and their totals', () => {
    const data = dcData(
      {
        receiver: { kind: 'customer', customerId: 'c1', name: ' Asha ', address: 'MG Road, Pune', gstin: '27abcde1234f1z5' },
        date: '2026-03-05', transportMode: 'Courier', vehicleNumber: '', purpose: 'Sale on Approval', notes: ' back by Friday ',
        lines: [line('a', 1.5, 1.2, 1000.1), line('b', 2, 2, 2000.2)],
      },
      'uuid-1',
      'DC-9',
    );
    expect(data).toMatchObject({
      id: 'uuid-1', challanNumber: 'DC-9', date: '2026-03-05', destinationName: 'Asha', destinationAddress: 'MG Road, Pune',
      destinationGstin: '27ABCDE1234F1Z5', transportMode: 'Courier', vehicleNumber: '', purpose: 'Sale on Approval', notes: 'back by Friday',
      customerId: 'c1', totalWeight: 3.5, totalValue: 3000.3,
    });
    expect(data.items.map((l) => l.id)).toEqual(['a', 'b']);
    expect(rowFromDcData(data)).toMatchObject({ challan_number: 'DC-9', destination_name: 'Asha', total_weight: 3.5, status: 'issued' });
  });
});

describe('the printed challan', () => {
  const stored: ChallanRow = {
    id: 'dc1', challan_number: 'DC-12', date: '2026-03-05', destination_name: 'Pune Branch', destination_address: '',
    destination_gstin: '', transport_mode: 'Road', vehicle_number: 'MH12AB1234',
    items: JSON.stringify([
      { id: 'a', sku: 'GL1', name: 'Gold Chain', hsnCode: '7113', grossWeight: 19.16, netWeight: 19.16, totalValue: 225292.58218 },
      { sku: 'SL2', name: 'Anklet', grossWeight: 30, netWeight: 29.5 },
    ]),
    total_weight: 49.16, total_value: 225292.58218, status: 'issued',
  };

  it('has the title, receiver lines, file name and one table with the total row', () => {
    const doc = challanDocument(stored);
    expect(doc.title).toBe('Delivery Challan - DC-12');
    expect(doc.fileName).toBe('Delivery_Challan_DC_12');
    expect(doc.subtitle).toEqual(['To: Pune Branch', 'GSTIN: N/A', 'Vehicle: MH12AB1234']);
    expect(doc.tables).toHaveLength(1);
    const [table] = doc.tables;
    expect(table!.name).toBe(doc.title);
    expect(table!.columns.map((c) => c.label)).toEqual(['SKU', 'Item Description', 'HSN', 'Gross Wt', 'Net Wt', 'Value']);
    expect(table!.rows).toEqual([
      { sku: 'GL1', name: 'Gold Chain', hsn: '7113', gross: '19.160g', net: '19.160g', value: 'Rs. 2,25,292.58' },
      { sku: 'SL2', name: 'Anklet', hsn: '7113', gross: '30.000g', net: '29.500g', value: 'Rs. 0.00' },
      { sku: '', name: '', hsn: 'TOTAL', gross: '49.160g', net: '', value: 'Rs. 2,25,292.58' },
    ]);
    expect(JSON.stringify(doc)).not.toContain('₹');
  });

  it('adds the address, purpose and notes when the challan has them', () => {
    const doc = challanDocument({ ...stored, destination_address: 'FC Road, Pune', destination_gstin: '27ABCDE1234F1Z5', vehicle_number: null, purpose: 'Job Work', notes: 'Polish' });
    expect(doc.subtitle).toEqual(['To: Pune Branch', 'Address: FC Road, Pune', 'GSTIN: 27ABCDE1234F1Z5', 'Vehicle: N/A', 'Purpose: Job Work', 'Notes: Polish']);
  });

  it.each([
    ['Delivery Challan - DC-12', 'Delivery_Challan_DC_12'],
    ['Delivery Challan - OLD/7 (A)', 'Delivery_Challan_OLD_7_A_'],
  ])('names the file of %j %j', (title, name) => {
    expect(challanFileName(title)).toBe(name);
  });

  it.each([
    ['not JSON', '[{', 0],
    ['not a list', '{"sku":"x"}', 0],
    ['a list with a stray value', '[1, null, {"sku":"x"}, [2]]', 1],
    ['missing', null, 0],
  ])('reads stored lines that are %s', (_what, items, count) => {
    expect(storedLines(items)).toHaveLength(count);
    expect(challanDocument({ ...stored, items }).tables[0]!.rows).toHaveLength(count + 1);
  });

  it.each([
    ['issued', 'Issued'],
    [null, 'Issued'],
    ['in_transit', 'In transit'],
  ])('labels the status %j %j', (status, label) => {
    expect(statusLabel(status)).toBe(label);
  });
});
