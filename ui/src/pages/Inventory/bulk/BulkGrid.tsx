import { Plus, Save } from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { Button } from '../../../components/Button';
import { CameraView } from '../../../components/CameraView';
import { Dialog } from '../../../components/Dialog';
import { notify } from '../../../lib/notify';
import { useStore } from '../../../lib/store';
import { inventoryStore } from '../../../stores/inventoryStore';
import { ROW_PHOTO, saveGrid } from './bulkActions';
import { bulkGridStore } from './bulkGridStore';
import { addRows, type BulkField, enterMove, type EnterMove, metalTotals, recompute, removeRow, setField, settledWeight, totalsText } from './bulkRows';
import { BulkRowView, cellKey, type RowHandlers } from './BulkRowView';
import { BT } from './texts';

export { registerBulkGuard } from './bulkActions';

// Column widths at 1280 px: the name takes what is left.
const COLUMNS: [string, string][] = [
  [BT.columns.number, 'w-12'],
  [BT.columns.tag, 'w-28'],
  [BT.columns.name, ''],
  [BT.columns.metal, 'w-20'],
  [BT.columns.subcategory, 'w-28'],
  [BT.columns.purity, 'w-[4.5rem]'],
  [BT.columns.gross, 'w-24'],
  [BT.columns.less, 'w-20'],
  [BT.columns.net, 'w-[4.5rem]'],
  [BT.columns.fine, 'w-[4.5rem]'],
  [BT.columns.mrp, 'w-24'],
  [BT.columns.huid, 'w-20'],
  [BT.columns.photo, 'w-16'],
  [BT.columns.action, 'w-12'],
];

/** "Bulk Item Entry": many pieces typed (or scanned) into a grid and saved together. */
export function BulkGrid({ onClose }: { onClose: () => void }) {
  const { rows, saving } = useStore(bulkGridStore.state);
  const { subcategories } = useStore(inventoryStore.state);
  const [activeRow, setActiveRow] = useState(0);
  const [cameraFor, setCameraFor] = useState<string | null>(null);
  const table = useRef<HTMLTableElement>(null);
  const saveButton = useRef<HTMLButtonElement>(null);
  const firstCell = useRef<HTMLElement | null>(null);

  // Called once the rows are drawn, so a row that Enter just added can take the focus at once
  // (keys typed straight after Enter land in the new field).
  const focus = useCallback((move: EnterMove) => {
    if (move.to === 'save') return saveButton.current?.focus();
    const el = table.current?.querySelector<HTMLElement>(`[data-cell="${cellKey(move.index, move.field)}"]`);
    el?.focus();
    if (el instanceof HTMLInputElement) el.select();
  }, []);

  const save = useCallback(async () => {
    const { close } = await saveGrid();
    if (close) onClose();
  }, [onClose]);

  const on = useMemo<RowHandlers>(
    () => ({
      change: (id: string, field: BulkField, value: string) =>
        bulkGridStore.update((list) => list.map((r) => (r.id === id ? setField(r, field, value) : r))),
      settle: (id, field) =>
        bulkGridStore.update((list) =>
          list.map((r) => (r.id === id && r[field] !== settledWeight(r[field]) ? recompute({ ...r, [field]: settledWeight(r[field]) }) : r)),
        ),
      enter: (index, field) => {
        const { rows: next, move } = enterMove(bulkGridStore.rows(), index, field, bulkGridStore.newId);
        flushSync(() => bulkGridStore.setRows(next));
        focus(move);
      },
      focusRow: (index) => setActiveRow(index),
      remove: (id) => bulkGridStore.update((list) => removeRow(list, id)),
      photo: (id, dataUrl) => bulkGridStore.update((list) => list.map((r) => (r.id === id ? { ...r, photo_path: dataUrl } : r))),
      camera: (id) => setCameraFor(id),
    }),
    [focus],
  );

  const totals = useMemo(() => metalTotals(rows), [rows]);

  return (
    <Dialog
      open
      title={BT.title}
      onClose={onClose}
      width="max-w-[1248px]"
      initialFocus={firstCell}
      footer={
        <>
          <div className="mr-auto flex flex-wrap items-center gap-x-5 gap-y-1 text-xs text-slate-600 tabular-nums" aria-live="polite">
            <span className="font-medium text-ink">{BT.rows(rows.length)}</span>
            <span title={BT.totalsHint}>
              <span className="font-semibold text-gold-700">{BT.gold}</span> {totalsText(totals.gold)}
            </span>
            <span title={BT.totalsHint}>
              <span className="font-semibold text-slate-600">{BT.silver}</span> {totalsText(totals.silver)}
            </span>
          </div>
          <Button onClick={() => bulkGridStore.update((list) => addRows(list, 5, bulkGridStore.newId))} disabled={saving}>
            <Plus size={16} aria-hidden /> {BT.addRows}
          </Button>
          <Button ref={saveButton} variant="primary" onClick={() => void save()} disabled={saving}>
            <Save size={16} aria-hidden /> {saving ? BT.saving : BT.save}
          </Button>
        </>
      }
    >
      <p className="-mt-1 mb-3 text-xs text-slate-500">{BT.note}</p>
      <table ref={table} className="w-full table-fixed border-collapse" aria-label={BT.title}>
        <thead className="sticky top-0 z-[5] bg-white">
          <tr className="border-b border-slate-200">
            {COLUMNS.map(([label, width]) => (
              <th key={label} scope="col" className={`${width} px-0.5 pb-1.5 text-left text-[11px] font-semibold whitespace-nowrap text-slate-500`}>
                {label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody
          ref={(el) => {
            firstCell.current = el?.querySelector<HTMLElement>('[data-cell="0:barcode"]') ?? null;
          }}
        >
          {rows.map((row, index) => (
            <BulkRowView
              key={row.id}
              row={row}
              index={index}
              hints={index === 0 || index === activeRow}
              canRemove={rows.length > 1}
              disabled={saving}
              subcategories={subcategories}
              on={on}
            />
          ))}
        </tbody>
      </table>
      {cameraFor && (
        <Dialog open onTop title={BT.cameraTitle} onClose={() => setCameraFor(null)}>
          <CameraView
            maxSide={ROW_PHOTO.maxSide}
            type={ROW_PHOTO.type}
            quality={ROW_PHOTO.quality}
            onCapture={(dataUrl) => {
              on.photo(cameraFor, dataUrl);
              notify.success(BT.photoCaptured);
              setCameraFor(null);
            }}
            onClose={() => setCameraFor(null)}
            onError={(text) => notify.error(text)}
          />
        </Dialog>
      )}
    </Dialog>
  );
}
