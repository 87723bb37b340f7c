import { useStore } from '../../lib/store';
import { settingsStore } from '../../shell/settingsStore';
import { DocumentDialog } from '../DocumentDialog';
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
  return (
    <DocumentDialog
      // Not a bill: no id, so nothing is marked printed.
      job={voucher && { bill: { isQuotation: false, billNumber: voucher.number }, paper: 'A5', landscape: false, title: fileName }}
      title={voucher ? `${voucher.title} ${voucher.number}` : 'Receipt'}
      onClose={onClose}
      width="max-w-2xl"
      noun={voucher?.title.toLowerCase() ?? 'receipt'}
      printLabel="Print"
      pageId={VOUCHER_PAGE_ID}
      scale={0.85}
    >
      {voucher && <VoucherPage voucher={voucher} shop={printSettings} />}
    </DocumentDialog>
  );
}
