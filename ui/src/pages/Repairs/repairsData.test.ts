import { beforeEach, describe, expect, it, vi } from 'vitest';
import { dbExecute, dbQuery } from '../../lib/db';
import type { TicketValues } from './repairs';
import { createRepair } from './repairsData';

vi.mock('../../host', () => ({ invoke: vi.fn() }));
vi.mock('../../lib/db', () => ({ dbExecute: vi.fn(), dbQuery: vi.fn() }));
vi.mock('../../shell/sessionStore', () => ({ sessionStore: { get: () => ({ token: 't' }) } }));
const execute = vi.mocked(dbExecute);
const query = vi.mocked(dbQuery);

const ticket: TicketValues = {
  customerId: 'c1',
  karigarId: 'krg_1',
  item: 'Chain',
  issue: 'Clasp',
  receivedDate: '2026-01-05',
  expectedDate: '2026-01-08',
  estimate: 0,
  notes: '',
};
const clash = (column: string) => new Error(`UNIQUE constraint failed: repairs.${column}`);
const written = () => execute.mock.calls.map((c) => [c[1]![0], c[1]![1]]);

describe('opening a ticket', () => {
  beforeEach(() => {
    execute.mockReset();
    query.mockReset();
  });

  it('writes the fields in statement order, the estimate as plain text', async () => {
    execute.mockResolvedValueOnce(1);
    expect(await createRepair({ ...ticket, estimate: 350.5 }, () => 1000, () => 0.25)).toEqual({ id: 'rep_1000', receipt: 'REP-3250' });
    expect(execute.mock.calls[0]![1]).toEqual(['rep_1000', 'REP-3250', 'c1', 'krg_1', 'Chain', 'Clasp', '2026-01-05', '2026-01-08', '350.5', '']);
  });

  it('draws a new number (and the next millisecond) when the number or id is taken', async () => {
    const draws = [0, 0, 0.5];
    execute.mockRejectedValueOnce(clash('receipt_number')).mockRejectedValueOnce(clash('id')).mockResolvedValueOnce(1);
    expect(await createRepair(ticket, () => 1000, () => draws.shift()!)).toEqual({ id: 'rep_1002', receipt: 'REP-5500' });
    expect(written()).toEqual([
      ['rep_1000', 'REP-1000'],
      ['rep_1001', 'REP-1000'],
      ['rep_1002', 'REP-5500'],
    ]);
  });

  it('takes the lowest free number after many misses, and says so when none is left', async () => {
    execute.mockRejectedValue(clash('receipt_number'));
    query.mockResolvedValueOnce([{ receipt_number: 'REP-8123' }]);
    execute.mockImplementation(async (_sql, params) => {
      if (params![1] === 'REP-8123') return 1;
      throw clash('receipt_number');
    });
    expect((await createRepair(ticket, () => 1000, () => 0))?.receipt).toBe('REP-8123');

    execute.mockReset();
    execute.mockRejectedValue(clash('receipt_number'));
    query.mockResolvedValue([]);
    await expect(createRepair(ticket, () => 1000, () => 0)).rejects.toThrow('Every receipt number from REP-1000 to REP-9999 is in use.');
  });

  it('passes any other failure on at once, and answers null when nothing was stored', async () => {
    execute.mockRejectedValueOnce(new Error('PERMISSION_DENIED: Your role does not allow this.'));
    await expect(createRepair(ticket)).rejects.toThrow('PERMISSION_DENIED');
    expect(execute).toHaveBeenCalledTimes(1);

    execute.mockResolvedValueOnce(0);
    expect(await createRepair(ticket)).toBeNull();
  });
});
