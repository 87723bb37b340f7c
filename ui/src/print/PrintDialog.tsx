import { FileDown, FileText, MessageCircle, Minus, Plus, Printer, Settings } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { InvoicePage, PAGE_ID } from '../invoice/InvoicePage';
import type { BillView } from '../invoice/types';
import { notify } from '../lib/notify';
import { sendWhatsApp } from '../lib/whatsapp';
import { useStore } from '../lib/store';
import { businessProfileGaps, gapsText } from '../shell/printSettings';
import { settingsStore } from '../shell/settingsStore';
import { useGuardedNavigate } from '../shell/useGuardedNavigate';
import { billStore } from '../stores/billStore';
import { customerStore } from '../stores/customerStore';
import { liveSnapshot, shopGstRate } from './liveSnapshot';
import { printBill, printToPdf, savePdf } from './printActions';
import { printDeps } from './printDeps';
import { BILL_PRINTER_KEY, billPrinterChoices, errorText, recall, remember, templateName } from './printers';
import { ReceiptSection } from './ReceiptSection';
import { shareText } from './share';
import { T } from './texts';
import { useCompletedBill, usePrinterLists } from './usePrintSetup';

export interface PrintDialogProps {
  open: boolean;
  onClose: () => void;
  /** The bill to print; none: the bill in progress on the desk. */
  snapshot?: BillView | null;
}

const ZOOM_MIN = 0.5;
const ZOOM_MAX = 1.3;

function Toggle<V extends string>({ value, options, onChange }: { value: V; options: [V, string][]; onChange: (v: V) => void }) {
  return (
    <div className="inline-flex rounded-lg border border-slate-300 p-0.5">
      {options.map(([v, label]) => (
        <button
          key={v}
          type="button"
          aria-pressed={v === value}
          onClick={() => onChange(v)}
          className={`rounded-md px-3 py-1 text-xs font-medium ${v === value ? 'bg-slate-800 text-white' : 'text-slate-600 hover:bg-slate-100'}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-3">
      <span className="text-xs font-medium text-slate-500">{label}</span>
      {children}
    </div>
  );
}

/**
 * Preview, paper options, the bill printer, PDF, WhatsApp and the receipt printer for one bill.
 * Each opening starts afresh: A4 portrait in colour at 85%, printers and settings read again.
 */
export function PrintDialog(props: PrintDialogProps) {
  return props.open ? <OpenPrintDialog {...props} /> : null;
}

function OpenPrintDialog({ onClose, snapshot }: PrintDialogProps) {
  const open = true;
  const { printSettings, gstConfig } = useStore(settingsStore);
  const given = useMemo(
    () => (open ? (snapshot ?? liveSnapshot(billStore.get(), settingsStore.get().gstConfig, customerStore.get().customers)) : null),
    [open, snapshot],
  );
  const bill = useCompletedBill(given);
  const printers = usePrinterLists(open);

  const [paper, setPaper] = useState<'A4' | 'A5'>('A4');
  const [orientation, setOrientation] = useState<'portrait' | 'landscape'>('portrait');
  const [colour, setColour] = useState<'colour' | 'bw'>('colour');
  const [zoom, setZoom] = useState(0.85);
  const [billPrinter, setBillPrinter] = useState(() => recall(BILL_PRINTER_KEY) ?? '');
  const [busy, setBusy] = useState<'print' | 'pdf' | 'textPdf' | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [sharing, setSharing] = useState(false);
  const preview = useRef<HTMLDivElement>(null);
  const go = useGuardedNavigate();
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  // Escape closes the dialog wherever the focus is (it may have gone back behind the dialog
  // when another dialog closed), unless a dialog opened over this one.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      const dialogs = document.querySelectorAll('[role="dialog"][aria-modal="true"]');
      const top = dialogs[dialogs.length - 1];
      if (!top || !preview.current || !top.contains(preview.current)) return;
      e.preventDefault();
      closeRef.current();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  if (!bill) return null;

  // A tax invoice names the seller in full; an estimate prints whatever there is.
  const gaps = bill.isQuotation ? [] : businessProfileGaps(printSettings);
  const browser = printDeps().shell === 'browser';

  const page = () => preview.current?.querySelector<HTMLElement>(`#${PAGE_ID}`) ?? null;
  const job = { bill, paper, landscape: orientation === 'landscape' };
  const title = `${bill.isQuotation ? T.printEstimate : T.printInvoice}${bill.billNumber ? ` #${bill.billNumber}` : ''}`;
  const phone = bill.customer?.phone?.trim();

  const run = async (kind: 'print' | 'pdf' | 'textPdf') => {
    setBusy(kind);
    setError(null);
    try {
      const answer =
        kind === 'print'
          ? await printBill(page(), job, billPrinter, printDeps())
          : kind === 'pdf'
            ? await savePdf(page(), job, printDeps())
            : await printToPdf(page(), job, printDeps());
      if (answer) notify.success(answer);
    } catch (e) {
      const text = errorText(e);
      // A missing page is said as it is; every other failure names what failed.
      setError(text === T.noCanvas ? text : `${kind === 'pdf' ? T.pdfFailed : T.couldNotPrint}${text}`);
    } finally {
      setBusy(null);
    }
  };

  const share = async () => {
    if (!phone) {
      setError(T.noPhone);
      return;
    }
    setSharing(true);
    try {
      await sendWhatsApp(phone, shareText(bill, printSettings.shopName));
    } finally {
      setSharing(false);
    }
  };

  const choosePrinter = (value: string) => {
    setBillPrinter(value);
    remember(BILL_PRINTER_KEY, value);
  };

  return (
    <Dialog open title={title} onClose={onClose} width="max-w-[90rem]">
      <div className="flex max-h-[78vh] gap-5">
        <div ref={preview} className="min-w-0 flex-1 overflow-auto rounded-xl bg-slate-200/70 p-4" data-testid="invoice-preview">
          <div className="flex justify-center">
            <InvoicePage
              bill={bill}
              settings={printSettings}
              paperSize={paper}
              orientation={orientation}
              blackAndWhite={colour === 'bw'}
              scale={zoom}
              shopGstRate={shopGstRate(gstConfig)}
            />
          </div>
        </div>
        <div className="flex w-80 shrink-0 flex-col gap-3 overflow-y-auto">
          <div className="text-xs text-slate-500">
            {T.activeTemplate}
            <span className="font-semibold text-slate-700">{templateName(printSettings.presetId)}</span>
          </div>
          <Row label="Paper">
            <Toggle value={paper} options={[['A4', 'A4'], ['A5', 'A5']]} onChange={setPaper} />
          </Row>
          <Row label="Orientation">
            <Toggle value={orientation} options={[['portrait', 'Portrait'], ['landscape', 'Landscape']]} onChange={setOrientation} />
          </Row>
          <Row label="Colour">
            <Toggle value={colour} options={[['colour', 'Color'], ['bw', 'B&W']]} onChange={setColour} />
          </Row>
          <Row label="Preview">
            <div className="flex items-center gap-1">
              <Button variant="ghost" className="!px-2 !py-1" aria-label={T.zoomOut} title={T.zoomOut} disabled={zoom <= ZOOM_MIN + 1e-9}
                onClick={() => setZoom((z) => Math.max(ZOOM_MIN, Math.round((z - 0.1) * 100) / 100))}>
                <Minus size={14} />
              </Button>
              <span className="w-12 text-center text-xs tabular-nums">{Math.round(zoom * 100)}%</span>
              <Button variant="ghost" className="!px-2 !py-1" aria-label={T.zoomIn} title={T.zoomIn} disabled={zoom >= ZOOM_MAX - 1e-9}
                onClick={() => setZoom((z) => Math.min(ZOOM_MAX, Math.round((z + 0.1) * 100) / 100))}>
                <Plus size={14} />
              </Button>
            </div>
          </Row>
          <label className="flex flex-col gap-1 text-xs font-medium text-slate-500">
            {T.billPrinter}
            <select
              value={billPrinter}
              onChange={(e) => choosePrinter(e.target.value)}
              className="rounded-lg border border-slate-300 bg-white px-2 py-1.5 text-sm text-slate-800"
            >
              {billPrinterChoices(billPrinter, printers.installed).map((c) => (
                <option key={c.value} value={c.value}>
                  {c.label}
                </option>
              ))}
            </select>
          </label>
          {printers.serviceDown && (
            <p role="status" className="rounded-lg bg-amber-50 px-3 py-2 text-xs text-amber-800 ring-1 ring-amber-200">
              {T.printServiceDown}
            </p>
          )}
          {error && (
            <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-xs text-red-700 ring-1 ring-red-200">
              {error}
            </p>
          )}
          {gaps.length > 0 && (
            <div role="alert" data-testid="profile-missing" className="flex flex-col gap-2 rounded-lg bg-amber-50 px-3 py-2 text-xs text-amber-900 ring-1 ring-amber-200">
              <p>{T.profileMissing(gapsText(gaps))}</p>
              <Button
                className="self-start !py-1"
                onClick={() => {
                  onClose();
                  void go('/settings?tab=profile');
                }}
              >
                <Settings size={14} />
                {T.openSettings}
              </Button>
            </div>
          )}
          <Button variant="primary" disabled={busy !== null || gaps.length > 0} onClick={() => void run('print')}>
            <Printer size={16} />
            {busy === 'print' ? T.printing : T.printBill}
          </Button>
          <Button disabled={busy !== null || gaps.length > 0} onClick={() => void run('pdf')}>
            <FileDown size={16} />
            {busy === 'pdf' ? T.generatingPdf : T.downloadPdf}
          </Button>
          {browser && (
            <>
              <Button disabled={busy !== null || gaps.length > 0} onClick={() => void run('textPdf')}>
                <FileText size={16} />
                {T.textPdf}
              </Button>
              <p className="text-[11px] leading-snug text-slate-500">{T.pdfKinds}</p>
            </>
          )}
          {phone && (
            <Button disabled={sharing} onClick={() => void share()}>
              <MessageCircle size={16} />
              {T.whatsapp}
            </Button>
          )}
          <ReceiptSection bill={bill} settings={printSettings} installed={printers.installed} ports={printers.ports} onPrinted={onClose} />
          <Button variant="ghost" onClick={onClose}>
            {T.cancel}
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
