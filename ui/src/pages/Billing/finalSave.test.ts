import { describe, expect, it } from 'vitest';
import type { BillData } from '../../lib/billSave';
import { advanceEntry } from '../../lib/settlement';
import { billLine } from '../../lib/testing/billLine';
import { defaultGstConfig } from '../../shell/settingsStore';
import { emptyBill, type BillState, type EditingBill } from '../../stores/billStore';
import { saveFinalBill, type CreditOverride, type FinalSaveDeps, type FinalSaveInput } from './finalSave';

// One line of 1 g at ₹9,708.74 with 3% GST: 9,999.9622 → a final payable of ₹10,000.
const ring = billLine({ id: 'l1', name: 'Ring', grossWeight: 1, metalRate: 9708.74, itemId: 'itm_1' });
const now = new Date(2025, 2, 20, 14, 30, 15);

function backEnd(answer: unknown = { message: 'Bill securely saved', urdNumbers: ['URD-42'] }) {
  const sent: [BillData, CreditOverride | null][] = [];
  const proposed: string[] = [];
  const deps: FinalSaveDeps = {
    saveBill: async (data, override) => {
      sent.push([data, override]);
      if (answer instanceof Error) throw answer;
      return answer;
    },
    proposeNumber: async (billType) => {
      proposed.push(billType);
      return billType === 'Estimate' ? 'EST-4' : '43';
    },
    uuid: () => 'new-uuid',
    now: () => now,
  };
  return { deps, sent, proposed };
}

const input = (editing: EditingBill | null, over: Partial<FinalSaveInput> = {}): FinalSaveInput => ({
  bill: { ...emptyBill(), items: [ring], customerId: 'cust_1', selectedCustomer: { id: 'cust_1', name: 'Kavya' }, editingBill: editing } as BillState,
  gst: defaultGstConfig(),
  desk: { billType: 'GST Invoice', billDate: '20/03/2025', notes: '', salesPersonId: 'usr_1' },
  payments: [advanceEntry(3000, '2025-03-20T14:30:00'), { type: 'Cash', amount: 9500, date: '2025-03-20T14:30:10' }],
  previousDues: 2000,
  creditOverride: null,
  ...over,
});

describe('the final save', () => {
  it.each<[string, EditingBill | null, string[], Partial<BillData>, boolean]>([
    ['a new bill takes the number free now', null, ['GST Invoice'], { id: 'new-uuid', billNumber: '43', isUpdate: false }, false],
    ['a draft becomes a numbered bill', { id: 'd-1', billNumber: 'DRAFT-3F2A9C01', billType: 'GST Invoice', date: '20/03/2025', notes: '' },
      ['GST Invoice'], { id: 'd-1', billNumber: '43', isUpdate: true }, false],
    ['a final bill keeps its number and asks for none', { id: 'b-7', billNumber: '17', billType: 'GST Invoice', date: '20/03/2025', notes: '' },
      [], { id: 'b-7', billNumber: '17', isUpdate: true }, true],
  ])('%s', async (_case, editing, asked, data, updatedFinal) => {
    const { deps, sent, proposed } = backEnd();
    const saved = await saveFinalBill(input(editing), deps);
    expect(proposed).toEqual(asked);
    expect(sent[0]![0]).toMatchObject(data);
    expect(saved.billNumber).toBe(data.billNumber);
    expect(saved.updatedFinal).toBe(updatedFinal);
  });

  it('sends the settlement and the admin override, and hands the desk the snapshot and URD numbers', async () => {
    const { deps, sent } = backEnd();
    const override = { employeeId: 'OWNER', pin: '2580' };
    const saved = await saveFinalBill(input(null, { creditOverride: override }), deps);
    const [data, sentOverride] = sent[0]!;
    expect(sentOverride).toEqual(override);
    // ₹12,500 on ₹10,000 with ₹2,000 of dues: the dues cleared, ₹500 to the advance.
    expect(data).toMatchObject({ total: 10000, balanceDue: 0, advanceUsed: 3000, advanceAdded: 500, duesPaid: 2000, salesPersonId: 'usr_1' });
    expect(JSON.parse(data.items)[0].itemId).toBe('itm_1');
    expect(saved.urdNumbers).toEqual(['URD-42']);
    expect(saved.snapshot).toMatchObject({
      id: 'new-uuid',
      billNumber: '43',
      date: '2025-03-20T14:30:15',
      finalPayable: 12000,
      previousBalance: 2000,
      amountPaid: 12500,
      balanceDue: 0,
      isQuotation: false,
    });
    expect(saved.snapshot.payments).toHaveLength(2);
  });

  it.each<[string, EditingBill | null, Partial<BillData>]>([
    // ₹12,500 on ₹10,000 with ₹2,000 of dues: a draft's first real save clears the dues.
    ['a draft made final pays older dues', { id: 'd-1', billNumber: 'DRAFT-3F2A9C01', billType: 'GST Invoice', date: '20/03/2025', notes: '' },
      { duesPaid: 2000, advanceAdded: 500 }],
    // A stored final bill settled the dues when first saved: the edit's extra goes to the advance.
    ['an edited final bill settles only itself', { id: 'b-7', billNumber: '17', billType: 'GST Invoice', date: '20/03/2025', notes: '' },
      { duesPaid: 0, advanceAdded: 2500, balanceDue: 0 }],
  ])('%s', async (_case, editing, data) => {
    const { deps, sent } = backEnd();
    await saveFinalBill(input(editing), deps);
    expect(sent[0]![0]).toMatchObject(data);
  });

  it('passes a refusal on unchanged', async () => {
    const { deps } = backEnd(new Error('VALIDATION_ERROR: credit limit exceeded; an admin must authorise this bill.'));
    await expect(saveFinalBill(input(null), deps)).rejects.toThrow('VALIDATION_ERROR: credit limit exceeded');
  });
});
