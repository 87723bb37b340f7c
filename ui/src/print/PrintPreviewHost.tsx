import { useStore } from '../lib/store';
import { PrintDialog } from './PrintDialog';
import { closePrintPreview, printPreview } from './printPreview';

/** Shows the print dialog whenever `openPrintPreview` asks for it. */
export function PrintPreviewHost() {
  const { open, snapshot } = useStore(printPreview);
  return <PrintDialog open={open} onClose={closePrintPreview} snapshot={snapshot} />;
}
