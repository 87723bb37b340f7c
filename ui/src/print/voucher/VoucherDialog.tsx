import { Download, Printer } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { notify } from '../../lib/notify';
import { useStore } from '../../lib/store';
import { settingsStore } from '../../shell/settingsStore';
import { printBill, savePdf, type PrintJob } from '../printActions';
import { printDeps } from '../printDeps';
import { errorText } from '../printers';
import type { Voucher } from './voucher';
import { VOUCHER_PAGE_ID, VoucherPage } from './VoucherPage';

export interface VoucherDialogProps {
  /** The slip shown; the dialog is open while there is one. */
  voucher: Voucher | null;
  onClose: () => void;
  /** The document's name without ".pdf" ("PawnTicket_R-123456"). */
  fileName: string;
}

/** A slip as it prints (A5 portrait), with "Print" and "Download PDF". */
export function VoucherDialog({ voucher, onClose, fileName }: VoucherDialogProps) {
  const { printSettings } = useStore(settingsStore);
  const [busy, setBusy] = useState<'print' | 'pdf' | null>(null);
  const job = (v: Voucher): PrintJob => ({
    // Not a bill: no id, so nothing is marked printed.
    bill: { isQuotation: false, billNumber: v.number },
    paper: 'A5',
    landscape: false,
    title: fileName,
  });
  const page = () => document.getElementById(VOUCHER_PAGE_ID);

  const run = async (what: 'print' | 'pdf') => {
    if (!voucher || busy) return;
    setBusy(what);
    try {
      const answer = what === 'print' ? await printBill(page(), job(voucher), '', printDeps()) : await savePdf(page(), job(voucher), printDeps());
      if (answer) notify.success(answer);
    } catch (error) {
      notify.error(`Could not ${what === 'print' ? 'print' : 'save'} the ${voucher.title.toLowerCase()}: ${errorText(error)}`);
    } finally {
      setBusy(null);
    }
  };

  return (
    <Dialog
      open={voucher !== null}
      title={voucher ? `${voucher.title} ${voucher.number}` : 'Receipt'}
      onClose={onClose}
      width="max-w-2xl"
      footer={
        <>
          <Button onClick={onClose}>Done</Button>
          <Button disabled={busy !== null} onClick={() => void run('pdf')}>
            <Download size={16} aria-hidden />
            {busy === 'pdf' ? 'Generating PDF...' : 'Download PDF'}
          </Button>
          <Button variant="primary" disabled={busy !== null} onClick={() => void run('print')}>
            <Printer size={16} aria-hidden />
            {busy === 'print' ? 'Printing...' : 'Print'}
          </Button>
        </>
      }
    >
      {voucher && (
        <div className="max-h-[60vh] overflow-auto rounded-lg bg-slate-100 p-3">
          <div className="origin-top scale-[0.85]" style={{ marginBottom: '-15%' }}>
            <VoucherPage voucher={voucher} shop={printSettings} />
          </div>
        </div>
      )}
    </Dialog>
  );
}
