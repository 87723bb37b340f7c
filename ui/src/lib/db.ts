import { invoke } from '../host';

/**
 * Screens read and write tables through these two wrappers, with statements from the catalogue
 * in sql/ (imported as text, e.g. `import listUsers from '@sql/users/list.sql?raw'`). The back
 * end runs only catalogued statements; anything else is answered with "Statement not allowed".
 */

/** The text the back end binds as SQL NULL. */
export const SQL_NULL = '__SQL_NULL__';

export type SqlValue = string | number | bigint | boolean | null | undefined;
export type Row = Record<string, unknown>;

type TokenSource = () => string | null | undefined;
let tokenSource: TokenSource = () => undefined;

/** Where the signed-in session's token comes from; the session store sets it once at start. */
export function setTokenSource(source: TokenSource): void {
  tokenSource = source;
}

/** A parameter as it travels: absent or null → the NULL sentinel, anything else its plain text. */
export function toSqlParam(value: SqlValue): string {
  if (value === null || value === undefined) return SQL_NULL;
  return String(value); // numbers in their shortest round-trip decimal form
}

function commandArgs(sql: string, params: readonly SqlValue[]) {
  return {
    query: sql,
    // Array.from visits the holes of a sparse list too, so they travel as NULL.
    paramsList: Array.from(params, toSqlParam),
    // Without a session the back end answers "Unauthorized".
    token: tokenSource() ?? '',
  };
}

/** Runs a catalogued statement that returns rows; rejects with the back end's error text unchanged. */
export async function dbQuery<T extends Row = Row>(sql: string, params: readonly SqlValue[] = []): Promise<T[]> {
  try {
    return await invoke<T[]>('db_query', commandArgs(sql, params));
  } catch (error) {
    console.error('DB Query Error:', error);
    throw error;
  }
}

/** Runs a catalogued statement that changes rows and answers how many it changed. */
export async function dbExecute(sql: string, params: readonly SqlValue[] = []): Promise<number> {
  try {
    return await invoke<number>('db_execute', commandArgs(sql, params));
  } catch (error) {
    console.error('DB Execute Error:', error);
    throw error;
  }
}
