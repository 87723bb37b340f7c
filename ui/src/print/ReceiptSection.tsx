import { useEffect, useState } from 'react';
import { Button } from '../components/Button';
import type { BillView } from '../invoice/types';
import { notify } from '../lib/notify';
import type { PrintSettings } from '../shell/printSettings';
import { printReceipt } from './printActions';
import { printDeps } from './printDeps';
import { RECEIPT_PRINTER_KEY, errorText, recall, receiptTarget } from './printers';
import { receiptText } from './receipt';
import { T } from './texts';

/** The thermal receipt: where it goes, what it says, and the button that sends it. */
export function ReceiptSection({
  bill,
  settings,
  installed,
  ports,
  onPrinted,
}: {
  bill: BillView;
  settings: PrintSettings;
  installed: string[];
  ports: string[];
  onPrinted: () => void;
}) {
  const [target, setTarget] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setTarget(receiptTarget(recall(RECEIPT_PRINTER_KEY), installed, ports));
  }, [installed, ports]);

  const send = async () => {
    setBusy(true);
    setError(null);
    try {
      notify.success(await printReceipt(target, bill, settings, printDeps()));
      onPrinted();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const nothing = installed.length === 0 && ports.length === 0;
  return (
    <details className="rounded-lg border border-slate-200 text-sm">
      <summary className="cursor-pointer px-3 py-2 text-xs font-semibold text-slate-700">{T.receiptSection}</summary>
      <div className="flex flex-col gap-2 px-3 pb-3">
        {nothing ? (
          <p className="text-xs text-slate-500">{T.noReceiptPrinters}</p>
        ) : (
          <>
            <select
              aria-label="Receipt printer"
              value={target}
              onChange={(e) => setTarget(e.target.value)}
              className="rounded-lg border border-slate-300 bg-white px-2 py-1.5 text-sm"
            >
              {target && !installed.some((p) => `sys:${p}` === target) && !ports.some((p) => `com:${p}` === target) && (
                <option value={target}>{`${target.slice(4)}${T.notFound}`}</option>
              )}
              {installed.length > 0 && (
                <optgroup label={T.installedGroup}>
                  {installed.map((p) => (
                    <option key={p} value={`sys:${p}`}>
                      {p}
                    </option>
                  ))}
                </optgroup>
              )}
              {ports.length > 0 && (
                <optgroup label={T.serialGroup}>
                  {ports.map((p) => (
                    <option key={p} value={`com:${p}`}>
                      {p}
                    </option>
                  ))}
                </optgroup>
              )}
            </select>
            <pre aria-label="Receipt preview" className="overflow-x-auto rounded bg-slate-900 p-2 font-mono text-[10px] leading-tight text-slate-100">
              {receiptText(bill, settings)}
            </pre>
          </>
        )}
        {error && (
          <p role="alert" className="text-xs text-red-700">
            {error}
          </p>
        )}
        <Button disabled={!target || busy} onClick={() => void send()}>
          {T.printReceipt}
        </Button>
      </div>
    </details>
  );
}
