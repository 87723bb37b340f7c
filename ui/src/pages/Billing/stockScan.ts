import type { BillLine } from '../../lib/computeLine';
import { isUntouchedLine, lineForTag, tagLookupKey, type StockItem, type TagOutcome } from '../../lib/lineEntry';
import { notify } from '../../lib/notify';
import type { DeskRates } from '../../lib/rates';
import { billStore } from '../../stores/billStore';
import { inventoryStore } from '../../stores/inventoryStore';
import { ratesStore } from '../../stores/ratesStore';
import { forgetMaking } from './deskStore';

/** What became of a tag or a picked piece. */
export type PieceResult = 'added' | 'refused' | 'unknown' | 'failed';

/**
 * Puts a piece on the bill by the same rules as every stock lookup: on the given line (the empty
 * line whose name field the tag was typed in), or on the last line when that is untouched, or as a
 * new line. Returns the id of the line it filled.
 */
export function placeLine(line: BillLine, onLine?: string): string {
  const { items } = billStore.get();
  const last = items[items.length - 1];
  const target = onLine ?? (last && isUntouchedLine(last) ? last.id : undefined);
  if (target) {
    billStore.updateItem(target, { ...line, id: target });
    forgetMaking(target);
    return target;
  }
  billStore.addItem(line);
  return line.id;
}

const place = (outcome: Extract<TagOutcome, { kind: 'add' }>, onLine?: string): string => placeLine(outcome.line, onLine);

function settle(outcome: TagOutcome, onLine?: string): { result: PieceResult; lineId?: string } {
  if (outcome.kind === 'refuse') {
    notify.error(outcome.message);
    return { result: 'refused' };
  }
  const lineId = place(outcome, onLine);
  notify.success(outcome.message);
  return { result: 'added', lineId };
}

export interface TagOptions {
  rates: DeskRates;
  /** The empty line the tag was typed into; it becomes the piece's line. */
  onLine?: string;
  /** Say so when no piece has the tag (the scan box); the name field stays quiet and moves on. */
  sayUnknown: boolean;
}

/** Looks up a typed or scanned tag and adds its piece, or says why not. */
export async function addPieceByTag(text: string, opts: TagOptions): Promise<{ result: PieceResult; lineId?: string }> {
  const key = tagLookupKey(text);
  if (!key) return { result: 'unknown' };
  const answer = await inventoryStore.findByTag(key);
  if ('failed' in answer) {
    notify.error('The stock could not be read. Try the tag again.');
    return { result: 'failed' };
  }
  if (!answer.found && !opts.sayUnknown) return { result: 'unknown' };
  return settle(lineForTag(text, answer.found, billStore.get().items, opts.rates, ratesStore.get().lRates), opts.onLine);
}

/** Adds a piece picked from the stock search. */
export function addPiece(item: StockItem, rates: DeskRates): { result: PieceResult; lineId?: string } {
  return settle(lineForTag(item.sku ?? '', item, billStore.get().items, rates, ratesStore.get().lRates));
}
