import { describe, expect, it, vi } from 'vitest';
import type { Row, SqlValue } from '../lib/db';
import { containsPattern, createInventoryStore } from './inventoryStore';

const silentLog = () => ({ error: vi.fn() });

describe('the desk stock search', () => {
  it.each([
    ['ring', '%ring%'],
    ['5.2', '%5.2%'],
    ['50%_off', '%50\\%\\_off%'],
    ['a\\b', '%a\\\\b%'],
    ['', '%%'],
  ])('%j is searched as %j', (text, pattern) => {
    expect(containsPattern(text)).toBe(pattern);
  });

  it.each<[string, number, number, SqlValue[], boolean]>([
    // One more row than a page is asked for: it says whether a next page exists.
    ['  Ring ', 0, 3, ['Ring', '%Ring%', 4, 0], true],
    ['', 2, 2, ['', '%%', 3, 4], false],
  ])('%j page %s (%s a page) asks %j', async (text, page, size, params, more) => {
    const rows: Row[] = [{ id: 'a' }, { id: 'b' }, { id: 'c' }, { id: 'd' }].slice(0, more ? size + 1 : size - 1);
    const query = vi.fn(async (_sql: string, _params: readonly SqlValue[]) => rows);
    const store = createInventoryStore({ query, log: silentLog() });
    const answer = await store.searchStock(text, page, size);
    expect(query.mock.calls[0]![1]).toEqual(params);
    expect(answer).toEqual({ items: rows.slice(0, size), more });
  });

  it('a failed search rejects, so the dialog can say so', async () => {
    const store = createInventoryStore({ query: () => Promise.reject(new Error('busy')), log: silentLog() });
    await expect(store.searchStock('x', 0)).rejects.toThrow('busy');
  });
});

describe('the tag lookup', () => {
  it.each<[string, () => Promise<Row[]>, unknown]>([
    ['a piece', async () => [{ id: 'itm_1', status: 'sold' }], { found: { id: 'itm_1', status: 'sold' } }],
    ['no piece', async () => [], { found: undefined }],
    ['a failed read', () => Promise.reject(new Error('locked')), { failed: true }],
  ])('%s', async (_case, answer, expected) => {
    const query = vi.fn(answer);
    const log = silentLog();
    const store = createInventoryStore({ query, log });
    expect(await store.findByTag('GOL-1')).toEqual(expected);
    expect(query.mock.calls[0]).toEqual([expect.stringContaining('-- needs: billing.create'), ['GOL-1']]);
    expect(log.error).toHaveBeenCalledTimes(_case === 'a failed read' ? 1 : 0);
  });
});
