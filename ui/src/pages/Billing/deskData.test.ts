import freedEstSql from '@sql/bills/freed_number_est.sql?raw';
import freedInvSql from '@sql/bills/freed_number_inv.sql?raw';
import highestEstSql from '@sql/bills/highest_number_est.sql?raw';
import highestInvSql from '@sql/bills/highest_number_inv.sql?raw';
import previousDuesSql from '@sql/bills/previous_dues.sql?raw';
import { describe, expect, it } from 'vitest';
import type { Row } from '../../lib/db';
import { preselectedSalesPerson, proposeBillNumber, readPreviousDues, type Query } from './deskData';

const quiet = { error: () => {} };

/** Answers each statement from the table; a statement mapped to an Error fails with it. */
function fakeQuery(answers: Map<string, Row[] | Error>): Query & { calls: [string, unknown[]][] } {
  const calls: [string, unknown[]][] = [];
  const query = async (sql: string, params: readonly unknown[] = []) => {
    calls.push([sql, [...params]]);
    const a = answers.get(sql);
    if (a instanceof Error) throw a;
    return a ?? [];
  };
  return Object.assign(query, { calls });
}

const fail = new Error('no such table');

describe('proposeBillNumber', () => {
  it.each<[string, string, [string, Row[] | Error][], string]>([
    ['a freed invoice number comes first', 'GST Invoice', [[freedInvSql, [{ bill_number: '7' }]], [highestInvSql, [{ bill_number: '11' }]]], '7'],
    ['otherwise the highest invoice plus one', 'GST Invoice', [[highestInvSql, [{ bill_number: '11' }]]], '12'],
    ['a failing freed read counts as none', 'GST Invoice', [[freedInvSql, fail], [highestInvSql, [{ bill_number: '41' }]]], '42'],
    ['no invoices at all give 1', 'GST Invoice', [], '1'],
    ['both reads failing give 1', 'GST Invoice', [[freedInvSql, fail], [highestInvSql, fail]], '1'],
    ['a freed estimate number comes first', 'Estimate', [[freedEstSql, [{ bill_number: 'EST-3' }]], [highestEstSql, [{ bill_number: 'EST-9' }]]], 'EST-3'],
    ['otherwise the highest estimate plus one', 'Estimate', [[highestEstSql, [{ bill_number: 'EST-9' }]]], 'EST-10'],
    ['no estimates give EST-1', 'Estimate', [[highestEstSql, fail]], 'EST-1'],
  ])('%s', async (_name, billType, answers, expected) => {
    const query = fakeQuery(new Map(answers));
    expect(await proposeBillNumber(billType, query, quiet)).toBe(expected);
    // The freed read names its series.
    const freedCall = query.calls.find(([sql]) => sql === freedInvSql || sql === freedEstSql);
    expect(freedCall?.[1]).toEqual([billType === 'Estimate' ? 'EST' : 'INV']);
  });
});

describe('readPreviousDues', () => {
  it('reads the customer’s dues leaving out the bill being edited', async () => {
    const query = fakeQuery(new Map([[previousDuesSql, [{ total_due: 1520.5 }]]]));
    expect(await readPreviousDues('c1', 'b9', query, quiet)).toBe(1520.5);
    expect(query.calls).toEqual([[previousDuesSql, ['c1', 'b9']]]);
  });

  it.each<[string, string | null, Row[] | Error, number]>([
    ['no customer gives 0 without asking', null, [{ total_due: 99 }], 0],
    ['a customer without bills (SUM is null) gives 0', 'c1', [{ total_due: null }], 0],
    ['a failing read gives 0', 'c1', fail, 0],
  ])('%s', async (_name, customer, answer, expected) => {
    const query = fakeQuery(new Map([[previousDuesSql, answer]]));
    expect(await readPreviousDues(customer, null, query, quiet)).toBe(expected);
    if (!customer) expect(query.calls).toEqual([]);
    else expect(query.calls[0]?.[1]).toEqual([customer, '']);
  });
});

describe('preselectedSalesPerson', () => {
  const people = [
    { id: 'u1', name: 'Asha' },
    { id: 'u2', name: 'Ravi' },
  ];
  it.each([
    ['the signed-in user when listed', 'u2', 'u2'],
    ['the first when the user is not listed', 'u9', 'u1'],
    ['the first when nobody is signed in', null, 'u1'],
  ])('%s', (_name, user, expected) => {
    expect(preselectedSalesPerson(people, user)).toBe(expected);
  });
  it('nothing for an empty list', () => {
    expect(preselectedSalesPerson([], 'u1')).toBe('');
  });
});
