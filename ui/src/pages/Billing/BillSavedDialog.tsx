import { CheckCircle2, Printer } from 'lucide-react';
import { useRef } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import type { SavedBill } from './finalSave';

export const PREVIEW_NOT_READY = 'Invoice preview is not ready yet.';

/** Tells the cashier the bill is stored; "New Bill" goes on with the next customer. */
export function BillSavedDialog({ saved, onClose }: { saved: SavedBill | null; onClose: () => void }) {
  const newBill = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      open={saved !== null}
      title={saved?.updatedFinal ? 'Bill updated' : 'Bill saved'}
      onClose={onClose}
      initialFocus={newBill}
      footer={
        <>
          {/* The tooltip sits on a wrapper too: a disabled button shows none of its own in some views. */}
          <span title={PREVIEW_NOT_READY}>
            <Button disabled title={PREVIEW_NOT_READY} aria-describedby="preview-not-ready">
              <Printer size={16} aria-hidden />
              Preview / Print / Save PDF
            </Button>
          </span>
          <Button variant="primary" ref={newBill} onClick={onClose}>
            New Bill
          </Button>
        </>
      }
    >
      <div className="flex items-start gap-3">
        <CheckCircle2 size={28} className="shrink-0 text-emerald-600" aria-hidden />
        <div>
          <p className="text-lg font-semibold text-ink tabular-nums" data-testid="saved-number">
            #{saved?.billNumber}
          </p>
          {saved && saved.urdNumbers.length > 0 && <p className="text-sm text-slate-600">URD Purchase: {saved.urdNumbers.join(', ')}</p>}
          <p className="mt-1 text-slate-600">The bill has been stored successfully.</p>
          <p id="preview-not-ready" className="sr-only">
            {PREVIEW_NOT_READY}
          </p>
        </div>
      </div>
    </Dialog>
  );
}
