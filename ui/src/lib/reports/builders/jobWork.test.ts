import jobWorkSql from '@sql/reports/job_work.sql?raw';
import { describe, expect, it } from 'vitest';
import { fakeDb } from './fixtures';
import { addMonths, buildJobWork, fineWeightOut, metalOfJob, outMoreThan, outMoreThanCutoff } from './jobWork';

describe('calendar months', () => {
  it.each([
    ['2026-01-15', 11, '2026-12-15'],
    ['2026-03-31', 11, '2027-02-28'],
    ['2027-03-31', 11, '2028-02-29'],
    ['2026-05-31', 11, '2027-04-30'],
    ['2024-02-29', 12, '2025-02-28'],
    ['2026-12-31', -11, '2026-01-31'],
    ['2027-01-31', -11, '2026-02-28'],
    ['2026-01-01', 0, '2026-01-01'],
    ['01/01/2026', 11, ''],
  ])('%s + %i months = %j', (day, months, expected) => {
    expect(addMonths(day, months)).toBe(expected);
  });
});

describe('out more than 11 months', () => {
  it.each([
    // issued, today, flagged
    ['2026-01-15', '2026-12-15', false],
    ['2026-01-15', '2026-12-16', true],
    ['2026-03-31', '2027-02-28', false],
    ['2026-03-31', '2027-03-01', true],
    ['2026-03-28', '2027-02-28', false],
    ['2026-03-28', '2027-03-01', true],
    ['2027-03-31', '2028-02-29', false],
    ['2027-03-31', '2028-03-01', true],
    ['2026-02-28', '2027-01-28', false],
    ['2026-02-28', '2027-01-29', true],
    ['2026-12-31', '2027-11-30', false],
    ['2026-12-31', '2027-12-01', true],
    ['2026-06-10', '2026-06-10', false],
    ['', '2026-06-10', true],
  ])('issued %j, on %s: %s', (issued, today, flagged) => {
    expect(outMoreThan(issued, today)).toBe(flagged);
  });

  it('counts a year for the supply: the anniversary is still within it', () => {
    expect(outMoreThan('2025-02-28', '2026-02-28', 12)).toBe(false);
    expect(outMoreThan('2024-02-29', '2025-02-28', 12)).toBe(false);
    expect(outMoreThan('2024-02-29', '2025-03-01', 12)).toBe(true);
  });

  // The list asks the database for the jobs issued before the cutoff: it must flag exactly the
  // jobs the rule flags, month ends and leap days included.
  it.each(['2027-01-31', '2027-02-28', '2027-03-01', '2028-02-29', '2028-03-01', '2026-12-31', '2027-03-31', '2026-06-15'])(
    'the cutoff for %s splits the issue days as the rule does',
    (today) => {
      const cutoff = outMoreThanCutoff(today);
      const start = Date.UTC(Number(today.slice(0, 4)) - 2, 0, 1);
      for (let t = start; t <= Date.UTC(Number(today.slice(0, 4)) + 1, 0, 1); t += 86_400_000) {
        const day = new Date(t).toISOString().slice(0, 10);
        expect(day < cutoff, `${day} on ${today}`).toBe(outMoreThan(day, today));
      }
    },
  );

  it.each([
    ['2027-01-31', '2026-03-01'],
    ['2027-03-01', '2026-04-01'], // 29–31 March all reach their mark on 28 February
    ['2026-12-16', '2026-01-16'],
  ])('on %s the jobs issued before %s are flagged', (today, cutoff) => {
    expect(outMoreThanCutoff(today)).toBe(cutoff);
  });
});

describe('metal and fine weight of a job', () => {
  it.each([
    ['24K', 50, 'Gold', 49.95],
    ['22K', 50, 'Gold', 45.8],
    ['18K', 10.001, 'Gold', 7.501],
    ['Fine Silver', 100, 'Silver', 99.9],
    ['fine silver', 100, 'Silver', 99.9],
    ['925', 100, 'Silver', 92.5],
    ['14K', 10, 'Gold', 5.85],
    ['916', 10, '', null],
    ['', 10, '', null],
  ])('%j, %s g: %s, fine %s', (purity, weight, metal, fine) => {
    expect(metalOfJob(purity)).toBe(metal);
    expect(fineWeightOut(weight, purity)).toBe(fine);
  });
});

describe('job work report', () => {
  const asOf = '2027-01-04';
  const jobs = [
    { id: 'kjob_1', karigar_name: 'Ramesh Soni', description: '5x Gold Bangles', metal_issued_weight: 50, metal_issued_purity: '22K', issued_date: '2025-12-20 11:00:00' },
    { id: 'kjob_2', karigar_name: 'Ramesh Soni', description: 'Chain', metal_issued_weight: 20.5, metal_issued_purity: '24K', issued_date: '2026-02-04 10:00:00' },
    { id: 'kjob_3', karigar_name: null, description: 'Payal pair', metal_issued_weight: '100', metal_issued_purity: 'Fine Silver', issued_date: '2026-02-05' },
    { id: 'kjob_4', karigar_name: 'Mohan', description: 'Ring', metal_issued_weight: 4.25, metal_issued_purity: '18K', issued_date: '2027-01-04 09:00:00' },
  ];

  it('lists each job out on the day with its days out, weights and flag', async () => {
    const { query, calls } = fakeDb([[jobWorkSql, jobs]]);
    const doc = await buildJobWork({ asOf }, undefined, { query });
    expect(calls[0]!.params).toEqual([asOf]);
    expect(doc).toMatchObject({ title: 'Job work (metal with karigars)', period: 'As of 04/01/2027', fileName: 'Job_Work_2027-01-04', landscape: true });
    expect(doc.tables[0]!.rows).toEqual([
      { karigar: 'Ramesh Soni', description: '5x Gold Bangles', issued: '2025-12-20', days: 380, metal: 'Gold', purity: '22K', weight: 50, fine: 45.8, flag: 'Over 1 year' },
      { karigar: 'Ramesh Soni', description: 'Chain', issued: '2026-02-04', days: 334, metal: 'Gold', purity: '24K', weight: 20.5, fine: 20.48, flag: '' },
      { karigar: 'Unknown', description: 'Payal pair', issued: '2026-02-05', days: 333, metal: 'Silver', purity: 'Fine Silver', weight: 100, fine: 99.9, flag: '' },
      { karigar: 'Mohan', description: 'Ring', issued: '2027-01-04', days: 0, metal: 'Gold', purity: '18K', weight: 4.25, fine: 3.188, flag: '' },
    ]);
    expect(doc.summary!.map((s) => [s.label, s.value])).toEqual([
      ['Jobs with karigars', 4],
      ['Metal issued', 174.75],
      ['Fine weight', 169.368],
      ['Out more than 11 months', 1],
      ['Out more than a year (treated as supplied)', 1],
    ]);
    expect(doc.tables[0]!.columns.map((c) => c.label)).toEqual([
      'Karigar', 'Description', 'Issued', 'Days out', 'Metal', 'Purity', 'Issued wt', 'Fine wt', 'Over 11 months',
    ]);
    expect(doc.tables[0]!.columns.filter((c) => c.total).map((c) => c.key)).toEqual(['weight', 'fine']);
    expect(doc.tables[0]!.note).toContain('more than a year are treated as supplied');
  });

  it('flags a job a day past 11 months, and one whose issue day cannot be read', async () => {
    const { query } = fakeDb([
      [
        jobWorkSql,
        [
          { karigar_name: 'A', metal_issued_weight: 1, metal_issued_purity: '22K', issued_date: '2026-02-03 18:00:00' },
          { karigar_name: 'B', metal_issued_weight: 1, metal_issued_purity: '22K', issued_date: null },
        ],
      ],
    ]);
    const doc = await buildJobWork({ asOf }, undefined, { query });
    expect(doc.tables[0]!.rows.map((r) => [r.karigar, r.days, r.flag])).toEqual([
      ['A', 335, 'Yes'],
      ['B', '', 'Yes'],
    ]);
  });
});
