import { describe, expect, it } from 'vitest';
import { HUID_FORMAT_MESSAGE } from '../../../lib/huid';
import {
  type BatchAnswer,
  CSV_COLUMNS,
  type ImportItem,
  lenientNumber,
  mapCsvRow,
  parseSheet,
  sendInBatches,
  templateText,
} from './csvImport';

const random = () => 0.25;

describe('the template', () => {
  it('is the header of 16 columns and one sample line, joined by a line feed', () => {
    expect(templateText()).toBe(
      'sku,barcode,name,category,subcategory,metal_type,purity,gross_weight,stone_weight,fine_weight,' +
        'making_charge_type,making_charge_value,hsn_code,huid,purchase_price,mrp\n' +
        'SKU-1001,890123456789,Gold Necklace,Gold,Necklace,Gold,22K,15.500,0.500,13.740,per_gram,450,7113,HUID12,75000,85000',
    );
    expect(CSV_COLUMNS).toHaveLength(16);
  });

  it('reads back as the sample item', () => {
    const sheet = parseSheet(templateText(), random);
    expect(sheet.failed).toEqual([]);
    expect(sheet.items).toHaveLength(1);
    expect(sheet.items[0]).toEqual({
      row: 2,
      item: {
        sku: 'SKU-1001', barcode: '890123456789', name: 'Gold Necklace', category: 'Gold', subcategory: 'Necklace',
        metal_type: 'Gold', purity: '22K', gross_weight: 15.5, stone_weight: 0.5, net_weight: 15, fine_weight: 13.74,
        making_charge_type: 'per_gram', making_charge_value: 450, hsn_code: '7113', huid: 'HUID12',
        purchase_price: 75000, mrp: 85000, status: 'in_stock',
      },
    });
  });
});

describe('numbers as a sheet holds them', () => {
  it.each<[string, number | null]>([
    ['', 0],
    ['  ', 0],
    ['15.500', 15.5],
    ['.5', 0.5],
    ['1,25,000', 125000],
    ['125,000.50', 125000.5],
    ['1,234,567', 1234567],
    ['₹ 85,000', 85000],
    ['Rs. 450', 450],
    ['15.5 g', 15.5],
    ['12gm', 12],
    ['-3', -3],
    ['12,5', null],
    ['abc', null],
    ['1.2.3', null],
    ['1e3', null],
  ])('%j → %s', (text, n) => expect(lenientNumber(text)).toBe(n));
});

describe('a line as an item', () => {
  it('fills what an empty line leaves blank with the shop defaults', () => {
    const mapped = mapCsvRow({}, random);
    expect(mapped).toEqual({
      item: {
        sku: '', barcode: '325000000000', name: 'Imported Item', category: 'Gold', subcategory: 'Misc', metal_type: 'Gold',
        purity: '22K', gross_weight: 0, stone_weight: 0, net_weight: 0, fine_weight: 0, making_charge_type: 'per_gram',
        making_charge_value: 0, hsn_code: '7113', huid: '', purchase_price: 0, mrp: 0, status: 'in_stock',
      },
    });
  });

  it.each<[Record<string, string>, Partial<ImportItem>]>([
    [{ gross_weight: '10', stone_weight: '12' }, { net_weight: 0 }],
    [{ gross_weight: '10.25', stone_weight: '0.125' }, { net_weight: 10.125 }],
    // No fine weight in the sheet: worked out from net weight and purity; a given one is kept.
    [{ gross_weight: '10', purity: '18K' }, { fine_weight: 7.5 }],
    [{ gross_weight: '10', category: 'Silver', purity: '800' }, { fine_weight: 8 }],
    [{ gross_weight: '10', fine_weight: '9.1' }, { fine_weight: 9.1 }],
    [{ huid: ' ab12cd ' }, { huid: 'AB12CD' }],
    [{ name: ' Silver Payal ', category: 'Silver', purity: '925' }, { name: 'Silver Payal', category: 'Silver', purity: '925' }],
    [{ sku: 'SKU-7', barcode: ' 8901 ' }, { sku: 'SKU-7', barcode: '8901' }],
  ])('%o → %o', (cells, expected) => {
    const mapped = mapCsvRow(cells, random);
    expect('item' in mapped && mapped.item).toMatchObject(expected);
  });

  it.each<[Record<string, string>, string]>([
    [{ huid: 'AB12' }, HUID_FORMAT_MESSAGE],
    [{ huid: 'AB 123' }, HUID_FORMAT_MESSAGE],
    [{ gross_weight: 'ten' }, 'Gross weight is not a number.'],
    [{ stone_weight: '12,5' }, 'Stone weight is not a number.'],
    [{ mrp: '-100' }, 'MRP cannot be negative.'],
    [{ purchase_price: 'n/a' }, 'Purchase price is not a number.'],
  ])('refuses %o: %s', (cells, problem) => {
    expect(mapCsvRow(cells, random)).toEqual({ problem });
  });
});

describe('reading a sheet', () => {
  it('takes columns by name in any order and case, skips empty lines and counts rows from the header', () => {
    const csv = '\uFEFFName,GROSS_WEIGHT, huid ,extra\nRing,2.5,,x\n\n"Chain, long",3,AB12,y\n,,,\nKada,4,AB1234,z\n';
    const sheet = parseSheet(csv, random);
    expect(sheet.items.map((i) => [i.row, i.item.name, i.item.gross_weight, i.item.huid])).toEqual([
      [2, 'Ring', 2.5, ''],
      [5, 'Imported Item', 0, ''],
      [6, 'Kada', 4, 'AB1234'],
    ]);
    expect(sheet.failed).toEqual([{ row: 4, reason: HUID_FORMAT_MESSAGE }]);
  });

  it('reads nothing from an empty file', () => {
    expect(parseSheet('', random)).toEqual({ items: [], failed: [] });
  });
});

describe('sending in batches', () => {
  const sheetOf = (n: number, bad: number[] = []) => {
    const lines = Array.from({ length: n }, (_, i) => (bad.includes(i) ? `Bad ${i},x` : `Item ${i},1`));
    return parseSheet(`name,gross_weight\n${lines.join('\n')}`, random);
  };

  it('sends batches of the given size, reports progress and maps refusals back to sheet rows', async () => {
    const sheet = sheetOf(7, [1]);
    const sizes: number[] = [];
    const progress: [number, number][] = [];
    const send = async (items: ImportItem[]): Promise<BatchAnswer> => {
      sizes.push(items.length);
      // The back end refuses every item named "Item 5".
      const failed = items.flatMap((it, index) => (it.name === 'Item 5' ? [{ index, reason: 'SKU used' }] : []));
      return { saved: items.length - failed.length, failed };
    };
    const result = await sendInBatches(sheet, send, (d, t) => progress.push([d, t]), 4);
    expect(sizes).toEqual([4, 2]);
    expect(progress).toEqual([[1, 7], [5, 7], [7, 7]]);
    expect(result).toEqual({
      saved: 5,
      failed: [
        { row: 3, reason: 'Gross weight is not a number.' },
        { row: 7, reason: 'SKU used' },
      ],
    });
  });

  it('stops at a batch refused whole and lists its lines and the later ones', async () => {
    let calls = 0;
    const send = async (items: ImportItem[]): Promise<BatchAnswer> => {
      if (++calls === 2) throw new Error('Unauthorized');
      return { saved: items.length, failed: [] };
    };
    const result = await sendInBatches(sheetOf(5), send, () => undefined, 2);
    expect(calls).toBe(2);
    expect(result.saved).toBe(2);
    expect(result.failed).toEqual([4, 5, 6].map((row) => ({ row, reason: 'Unauthorized' })));
  });
});
