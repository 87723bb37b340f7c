import { localDate } from '../../dates';
import { dbQuery, type Row, type SqlValue } from '../../db';
import { checkCancelled, type BuildControl } from '../document';

/** How a builder reads rows: `dbQuery` with catalogued statements. */
export type QueryFn = (sql: string, params?: readonly SqlValue[]) => Promise<Row[]>;

/** What a builder may be handed instead of the live database and clock (tests do). */
export interface BuilderDeps {
  query?: QueryFn;
  /** Today, YYYY-MM-DD. */
  today?: string;
  /** The moment girvi interest is worked out to. */
  now?: Date;
}

/** Runs the reads of a build in turn, saying how far it got and stopping when asked to. */
export function reader(deps: BuilderDeps | undefined, control: BuildControl | undefined, steps: number) {
  const query = deps?.query ?? dbQuery;
  let done = 0;
  return async (label: string, sql: string, params: readonly SqlValue[] = []): Promise<Row[]> => {
    checkCancelled(control);
    control?.onProgress?.(done, steps, label);
    const rows = await query(sql, params);
    checkCancelled(control);
    done += 1;
    control?.onProgress?.(done, steps, label);
    return rows;
  };
}

export const todayOf = (deps: BuilderDeps | undefined): string => deps?.today ?? localDate();
