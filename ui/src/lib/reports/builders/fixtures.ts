import type { Row, SqlValue } from '../../db';
import type { QueryFn } from './deps';

/** A stand-in for the database in builder tests: fixed rows per catalogued statement. */
export function fakeDb(answers: ReadonlyArray<readonly [sql: string, rows: Row[] | ((params: readonly SqlValue[]) => Row[])]>) {
  const calls: { sql: string; params: readonly SqlValue[] }[] = [];
  const query: QueryFn = async (sql, params = []) => {
    calls.push({ sql, params });
    const hit = answers.find(([s]) => s === sql);
    if (!hit) throw new Error(`no such statement in the fixture: ${sql.slice(0, 80)}`);
    const rows = hit[1];
    return typeof rows === 'function' ? rows(params) : rows;
  };
  return { query, calls };
}

/** A payments list as stored. */
export const payments = (...entries: Record<string, unknown>[]): string => JSON.stringify(entries);
