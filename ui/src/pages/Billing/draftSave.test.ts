import draftInsertSql from '@sql/bills/draft_insert.sql?raw';
import draftUpdateSql from '@sql/bills/draft_update.sql?raw';
import { describe, expect, it } from 'vitest';
import type { BillLine, ExchangeEntry } from '../../lib/computeLine';
import { defaultGstConfig } from '../../shell/settingsStore';
import { emptyBill, type BillState } from '../../stores/billStore';
import { saveDraft, type DraftDeps } from './draftSave';

const line: BillLine = {
  id: 'l1',
  name: 'Chain',
  category: 'Gold',
  purity: '22K',
  pcs: 1,
  grossWeight: 10,
  stoneWeight: 0,
  netWeight: 0,
  fineWeight: 0,
  makingChargeType: 'per_gram',
  makingChargeValue: 500,
  extraCharges: 0,
  hsnCode: '',
  discount: 0,
  discountType: 'flat',
  metalRate: 7000,
  totalValue: 75000,
  gstAmount: 0,
};
const oldGold: ExchangeEntry = { description: 'Ring', weight: 2, metal: 'Gold', purity: '22K', metalRate: 7000, deductionPercent: 0 };

const desk = { billType: 'GST Invoice' as const, billDate: '05/03/2025', notes: 'Gift wrap' };
// 14:30:15 local on 20 March 2025.
const now = new Date(2025, 2, 20, 14, 30, 15);

/** Records the statements; each changes `changes` rows. */
function recorder(changes = 1): DraftDeps & { calls: [string, readonly unknown[]][] } {
  const calls: [string, readonly unknown[]][] = [];
  return {
    calls,
    execute: async (sql, params) => {
      calls.push([sql, params]);
      return changes;
    },
    uuid: () => '3f2a9c01-1111-4222-8333-444455556666',
    now: () => now,
  };
}

const bill = (over: Partial<BillState>): BillState => ({ ...emptyBill(), items: [line], customerId: 'c7', ...over });

describe('saveDraft', () => {
  it('refuses a bill without lines and runs nothing', async () => {
    const deps = recorder();
    expect(await saveDraft(emptyBill(), desk, defaultGstConfig(), 'u1', deps)).toEqual({
      kind: 'empty',
      message: 'Add at least one item before saving a draft.',
    });
    expect(deps.calls).toEqual([]);
  });

  it('inserts a new bill as a draft numbered from its id, and edits it from then on', async () => {
    const deps = recorder();
    // Subtotal 75,000; 10% off 7,500; GST 3% of 67,500 = 2,025; grand total 69,525; old gold 14,000.
    const result = await saveDraft(
      bill({ discountAmount: 10, discountIsPercent: true, oldGoldExchanges: [oldGold] }),
      desk,
      defaultGstConfig(),
      'u1',
      deps,
    );
    expect(result).toEqual({
      kind: 'inserted',
      editing: { id: '3f2a9c01-1111-4222-8333-444455556666', billNumber: 'DRAFT-3F2A9C01', billType: 'GST Invoice', date: '05/03/2025', notes: 'Gift wrap' },
      message: 'Draft saved as DRAFT-3F2A9C01. You can resume it from Day Book.',
    });
    expect(deps.calls).toHaveLength(1);
    const [sql, params] = deps.calls[0]!;
    expect(sql).toBe(draftInsertSql);
    expect(params).toEqual([
      '3f2a9c01-1111-4222-8333-444455556666',
      'DRAFT-3F2A9C01',
      'GST Invoice',
      'c7',
      '2025-03-05T14:30:15',
      JSON.stringify([line]),
      '75000',
      '7500',
      '1012.5',
      '1012.5',
      '0',
      '69525',
      '[]',
      JSON.stringify([oldGold]),
      '55525',
      'Gift wrap',
      'u1',
      '2025-03-20T14:30:15',
      '2025-03-20T14:30:15',
    ]);
  });

  it('updates a draft being edited in place, with the bill type chosen now', async () => {
    const deps = recorder();
    const editing = { id: 'd1', billNumber: 'DRAFT-ABCDEF12', billType: 'GST Invoice', date: '01/03/2025', notes: '' };
    const result = await saveDraft(bill({ editingBill: editing, customerId: null }), { ...desk, billType: 'Estimate' }, defaultGstConfig(), null, deps);
    expect(result).toMatchObject({ kind: 'updated', message: 'Draft DRAFT-ABCDEF12 updated.' });
    expect(result.kind !== 'empty' && result.editing).toEqual({ ...editing, billType: 'Estimate', date: '05/03/2025', notes: 'Gift wrap' });
    const [sql, params] = deps.calls[0]!;
    expect(sql).toBe(draftUpdateSql);
    // No customer and no user travel as empty text; no exchanges as empty text too.
    expect([params[0], params[10], params[13]]).toEqual(['', '', '']);
    expect(params.slice(14)).toEqual(['2025-03-20T14:30:15', 'Estimate', 'd1']);
  });

  it('saves a final bill being edited as a new draft, leaving the bill alone', async () => {
    const deps = recorder();
    const editing = { id: 'b1', billNumber: '118', billType: 'GST Invoice', date: '01/03/2025', notes: '' };
    const result = await saveDraft(bill({ editingBill: editing }), desk, defaultGstConfig(), 'u1', deps);
    expect(result.kind).toBe('inserted');
    expect(deps.calls[0]![0]).toBe(draftInsertSql);
    expect(deps.calls[0]![1][0]).not.toBe('b1');
  });

  // The statements store drafts only: a draft finalised or deleted meanwhile is not updated, and
  // a row the insert refuses is no draft saved.
  it.each([
    [
      'a draft that is no longer one',
      { id: 'd1', billNumber: 'DRAFT-ABCDEF12', billType: 'GST Invoice', date: '01/03/2025', notes: '' },
      'DRAFT-ABCDEF12 is no longer a draft; nothing was saved.',
    ],
    ['a new draft', null, 'The draft was not stored.'],
  ])('rejects when %s changes no row', async (_what, editing, message) => {
    const deps = recorder(0);
    await expect(saveDraft(bill({ editingBill: editing }), desk, defaultGstConfig(), 'u1', deps)).rejects.toThrow(message);
    expect(deps.calls).toHaveLength(1);
  });

  it('passes the back end’s failure on', async () => {
    const deps = { ...recorder(), execute: () => Promise.reject(new Error('database is locked')) };
    await expect(saveDraft(bill({}), desk, defaultGstConfig(), 'u1', deps)).rejects.toThrow('database is locked');
  });
});
