import { ScanLine } from 'lucide-react';
import { useRef, useState } from 'react';
import type { DeskRates } from '../../lib/rates';
import { addPieceByTag } from './stockScan';

export const SCAN_BOX_ID = 'desk-scan-tag';

/**
 * "Scan tag": a tag scanned (the scanner types it and Enter) or typed here adds its piece as a
 * line. The box empties and keeps the focus after each tag, so the next scan follows at once;
 * tags scanned quickly one after another are looked up in turn.
 */
export function ScanBox({ rates }: { rates: DeskRates }) {
  const [text, setText] = useState('');
  const queue = useRef<Promise<unknown>>(Promise.resolve());
  const latestRates = useRef(rates);
  latestRates.current = rates;

  const submit = () => {
    const tag = text.trim();
    setText('');
    if (!tag) return;
    queue.current = queue.current
      .then(() => addPieceByTag(tag, { rates: latestRates.current, sayUnknown: true }))
      .catch((error) => console.error('Failed to add the scanned piece', error));
  };

  return (
    <div className="flex min-w-0 flex-1 items-center gap-2 rounded-lg border border-slate-300 bg-white px-2.5 focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
      <ScanLine size={16} className="shrink-0 text-gold-600" aria-hidden />
      <label htmlFor={SCAN_BOX_ID} className="sr-only">
        Scan tag
      </label>
      <input
        id={SCAN_BOX_ID}
        value={text}
        autoComplete="off"
        spellCheck={false}
        placeholder="Scan tag (barcode, SKU or HUID) · F2 search stock"
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter' || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
          e.preventDefault();
          submit();
        }}
        className="w-full min-w-0 bg-transparent py-1.5 text-sm text-ink placeholder:text-slate-400 outline-none"
      />
    </div>
  );
}
