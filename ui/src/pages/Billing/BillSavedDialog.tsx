import { CheckCircle2, Printer } from 'lucide-react';
import { useRef } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import type { SavedBill } from './finalSave';

/**
 * Tells the cashier the bill is stored; "Preview / Print / Save PDF" opens the invoice, "New Bill"
 * goes on with the next customer.
 */
export function BillSavedDialog({ saved, onClose, onPreview }: { saved: SavedBill | null; onClose: () => void; onPreview: (saved: SavedBill) => void }) {
  const newBill = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      open={saved !== null}
      title={saved?.updatedFinal ? 'Bill updated' : 'Bill saved'}
      onClose={onClose}
      initialFocus={newBill}
      footer={
        <>
          <Button onClick={() => saved && onPreview(saved)}>
            <Printer size={16} aria-hidden />
            Preview / Print / Save PDF
          </Button>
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
        </div>
      </div>
    </Dialog>
  );
}
