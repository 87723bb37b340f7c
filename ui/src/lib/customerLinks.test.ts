import { describe, expect, it } from 'vitest';
import { hasLinkedRecords, linkedRecordGroups, type LinkedRecords } from './customerLinks';

const none: LinkedRecords = { bills: [], girvi: [], schemes: [], repairs: [] };

describe('records that keep a customer', () => {
  it('lists nothing for a customer without records', () => {
    expect(linkedRecordGroups(none)).toEqual([]);
    expect(hasLinkedRecords(none)).toBe(false);
  });

  it('groups dues, bills, loans, enrolments and repairs in that order', () => {
    const groups = linkedRecordGroups({
      bills: [
        { bill_number: '104', due: 12500.5, status: 'final' },
        { bill_number: '103', due: 0, status: 'cancelled' },
        { bill_number: 'EST-2', due: 100000, status: 'draft' },
      ],
      girvi: [{ receipt_number: 'R-000123', status: 'active' }],
      schemes: [{ id: 'e1', scheme: 'Swarna 11', status: 'active' }],
      repairs: [
        { receipt_number: 'RP-1', status: 'received' },
        { receipt_number: 'RP-2', status: 'delivered' },
      ],
    });
    expect(groups).toEqual([
      { title: 'Credit dues (₹1,12,500.5)', lines: ['Bill 104: ₹12,500.5 due', 'Bill EST-2: ₹1,00,000 due'] },
      { title: 'Bills (3)', lines: ['Bill 104', 'Bill 103 (cancelled)', 'Bill EST-2 (draft)'] },
      { title: 'Girvi loans (1)', lines: ['R-000123 — active'] },
      { title: 'Scheme enrolments (1)', lines: ['Swarna 11 — active'] },
      { title: 'Repairs (2)', lines: ['RP-1 — received', 'RP-2 — delivered'] },
    ]);
  });

  it('keeps a customer whose only bill was cancelled', () => {
    const only = { ...none, bills: [{ bill_number: '55', due: '0', status: 'cancelled' }] };
    expect(hasLinkedRecords(only)).toBe(true);
    expect(linkedRecordGroups(only)).toEqual([{ title: 'Bills (1)', lines: ['Bill 55 (cancelled)'] }]);
  });

  it('lists a repair alone', () => {
    const only = { ...none, repairs: [{ receipt_number: 'RP-9', status: 'ready' }] };
    expect(hasLinkedRecords(only)).toBe(true);
    expect(linkedRecordGroups(only)).toEqual([{ title: 'Repairs (1)', lines: ['RP-9 — ready'] }]);
  });
});
