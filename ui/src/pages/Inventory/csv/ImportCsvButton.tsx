import { FileUp } from 'lucide-react';
import { useRef, useState } from 'react';
import { Button } from '../../../components/Button';
import { Dialog } from '../../../components/Dialog';
import { invoke } from '../../../host';
import { notify } from '../../../lib/notify';
import { sessionStore } from '../../../shell/sessionStore';
import { inventoryStore } from '../../../stores/inventoryStore';
import { type BatchAnswer, type FailedRow, type ImportItem, importedToast, parseSheet, sendInBatches } from './csvImport';

const T = {
  button: 'Import CSV',
  title: 'Import CSV',
  reading: 'Reading the file…',
  progress: (done: number, total: number) =>
    `Importing rows: ${done.toLocaleString('en-IN')} of ${total.toLocaleString('en-IN')}`,
  saved: (n: number) => `${n.toLocaleString('en-IN')} ${n === 1 ? 'item' : 'items'} saved.`,
  failedHead: (n: number) => `${n.toLocaleString('en-IN')} ${n === 1 ? 'row was' : 'rows were'} not imported:`,
  row: (f: FailedRow) => `Row ${f.row}: ${f.reason}`,
  noneSaved: 'No items were imported from the CSV file.',
  unreadable: (error: string) => `Could not read the CSV file: ${error}`,
  close: 'Close',
};

type Run =
  | { state: 'reading' }
  | { state: 'sending'; done: number; total: number }
  | { state: 'done'; saved: number; failed: FailedRow[] };

/** "Import CSV": stock from a sheet, sent in batches, with progress and the rows that failed. */
export function ImportCsvButton() {
  const fileInput = useRef<HTMLInputElement>(null);
  const [run, setRun] = useState<Run | null>(null);

  const importFile = async (file: File) => {
    setRun({ state: 'reading' });
    try {
      const sheet = parseSheet(await file.text());
      const send = (items: ImportItem[]) =>
        invoke<BatchAnswer>('secure_import_items', { token: sessionStore.get().token ?? '', items });
      const result = await sendInBatches(sheet, send, (done, total) => setRun({ state: 'sending', done, total }));
      if (result.saved > 0) {
        notify.success(importedToast(result.saved));
        inventoryStore.changed();
        void inventoryStore.fetchSubcategories();
      } else {
        notify.error(T.noneSaved);
      }
      // Nothing to look at when every row went in: the notice says it all.
      setRun(result.failed.length > 0 ? { state: 'done', ...result } : null);
    } catch (error) {
      notify.error(T.unreadable(error instanceof Error ? error.message : String(error)));
      setRun(null);
    } finally {
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  const busy = run !== null && run.state !== 'done';
  return (
    <>
      <Button onClick={() => fileInput.current?.click()} disabled={busy}>
        <FileUp size={16} aria-hidden />
        {T.button}
      </Button>
      <input
        ref={fileInput}
        type="file"
        accept=".csv"
        aria-label={T.button}
        tabIndex={-1}
        className="hidden"
        onChange={(e) => {
          const file = e.target.files?.[0];
          if (file) void importFile(file);
        }}
      />
      <Dialog
        open={run !== null}
        title={T.title}
        onClose={() => setRun(null)}
        dismissible={run?.state === 'done'}
        width="max-w-lg"
        footer={run?.state === 'done' ? <Button variant="primary" onClick={() => setRun(null)}>{T.close}</Button> : undefined}
      >
        {run?.state === 'reading' && <p role="status">{T.reading}</p>}
        {run?.state === 'sending' && <Progress done={run.done} total={run.total} />}
        {run?.state === 'done' && (
          <div className="space-y-2">
            <p className="font-medium text-ink">{T.saved(run.saved)}</p>
            <p className="text-red-700">{T.failedHead(run.failed.length)}</p>
            <ul aria-label="Rows not imported" className="max-h-64 space-y-0.5 overflow-y-auto rounded-lg bg-red-50 px-3 py-2 text-xs text-red-800">
              {run.failed.slice(0, 500).map((f) => (
                <li key={f.row}>{T.row(f)}</li>
              ))}
              {run.failed.length > 500 && <li>…</li>}
            </ul>
          </div>
        )}
      </Dialog>
    </>
  );
}

function Progress({ done, total }: { done: number; total: number }) {
  const share = total > 0 ? Math.round((done / total) * 100) : 0;
  return (
    <div className="space-y-2" role="status">
      <p>{T.progress(done, total)}</p>
      <div role="progressbar" aria-valuemin={0} aria-valuemax={total} aria-valuenow={done} className="h-2 overflow-hidden rounded-full bg-slate-100">
        <div className="h-full rounded-full bg-gold-500 transition-[width]" style={{ width: `${share}%` }} />
      </div>
    </div>
  );
}
