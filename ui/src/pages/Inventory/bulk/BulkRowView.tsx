import { Camera, CheckCircle2, ImagePlus, Smartphone, Trash2, X } from 'lucide-react';
import { memo, useRef, useState, type KeyboardEvent } from 'react';
import { HUID_LENGTH, huidProblem } from '../../../lib/huid';
import { notify } from '../../../lib/notify';
import { pictureFromFile } from '../../../lib/photos';
import { puritiesFor } from '../../../lib/purity';
import { ROW_PHOTO } from './bulkActions';
import { type BulkField, type BulkRow, hasContent, METALS } from './bulkRows';
import { SubcategoryCell } from './SubcategoryCell';
import { BT } from './texts';

const input =
  'h-8 w-full min-w-0 rounded-md border border-slate-300 bg-white px-1.5 text-xs text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none disabled:bg-slate-50 disabled:text-slate-500';
const invalid = 'border-red-500 bg-red-50 focus:border-red-500 focus:ring-red-200';
const number = `${input} text-right tabular-nums`;

export interface RowHandlers {
  change: (id: string, field: BulkField, value: string) => void;
  /** A weight field was left: shown with 3 decimals. */
  settle: (id: string, field: 'gross_weight' | 'stone_weight') => void;
  enter: (index: number, field: BulkField) => void;
  focusRow: (index: number) => void;
  remove: (id: string) => void;
  photo: (id: string, dataUrl: string) => void;
  camera: (id: string) => void;
}

export interface BulkRowViewProps {
  row: BulkRow;
  index: number;
  /** The first row and the row being typed in show their placeholders (rows with content always do). */
  hints: boolean;
  canRemove: boolean;
  disabled: boolean;
  subcategories: readonly string[];
  on: RowHandlers;
}

export const cellKey = (index: number, field: BulkField) => `${index}:${field}`;

/** One row of the grid: Enter moves along it, the HUID's Enter to the next row. */
export const BulkRowView = memo(function BulkRowView({ row, index, hints, canRemove, disabled, subcategories, on }: BulkRowViewProps) {
  const saved = !!row.savedSku;
  const locked = disabled || saved;
  const showHints = hints || hasContent(row);
  const [huidFocused, setHuidFocused] = useState(false);
  const huidError = huidFocused ? null : huidProblem(row.huid);
  const fileInput = useRef<HTMLInputElement>(null);

  const keys = (field: BulkField) => (e: KeyboardEvent<HTMLElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    on.enter(index, field);
  };
  const common = (field: BulkField) => ({
    'data-cell': cellKey(index, field),
    disabled: locked,
    onKeyDown: keys(field),
  });
  const text = (field: BulkField) => ({
    ...common(field),
    value: row[field],
    onChange: (e: { target: { value: string } }) => on.change(row.id, field, e.target.value),
  });

  const purities = puritiesFor(row.category || 'Gold');
  const purityOptions = row.purity && !purities.includes(row.purity) ? [row.purity, ...purities] : purities;

  const attachFile = async (file: File | undefined) => {
    if (!file) return;
    try {
      on.photo(row.id, await pictureFromFile(file, ROW_PHOTO.maxSide, ROW_PHOTO.type, ROW_PHOTO.quality));
      notify.success(BT.photoAttached);
    } catch (error) {
      notify.error(error instanceof Error ? error.message : String(error));
    }
  };

  return (
    <tr
      className={`border-b border-slate-100 ${saved ? 'bg-emerald-50/60' : 'hover:bg-gold-50/30'}`}
      onFocus={() => on.focusRow(index)}
      data-row={index}
    >
      <td className="px-1 py-1 text-center text-xs text-slate-500 tabular-nums">
        <span className="inline-flex items-center gap-0.5">
          {index + 1}
          {saved && (
            <span title={BT.savedAs(row.savedSku)} aria-label={BT.savedAs(row.savedSku)} role="img">
              <CheckCircle2 size={13} className="text-emerald-600" aria-hidden />
            </span>
          )}
          {row.fromPhone && (
            <span title={BT.fromPhone} aria-label={BT.fromPhone} role="img">
              <Smartphone size={13} className="text-sky-600" aria-hidden />
            </span>
          )}
        </span>
      </td>
      <td className="px-0.5 py-1">
        <input {...text('barcode')} aria-label={BT.columns.tag} placeholder={showHints ? BT.placeholders.tag : undefined} className={input} />
      </td>
      <td className="px-0.5 py-1">
        <input {...text('name')} aria-label={BT.columns.name} placeholder={showHints ? BT.placeholders.name : undefined} className={input} />
      </td>
      <td className="px-0.5 py-1">
        <select {...text('category')} aria-label={BT.columns.metal} className={`${input} px-1`}>
          <option value="">{BT.noMetal}</option>
          {METALS.map((m) => (
            <option key={m} value={m}>
              {m}
            </option>
          ))}
        </select>
      </td>
      <td className="px-0.5 py-1">
        <SubcategoryCell
          cell={cellKey(index, 'subcategory')}
          value={row.subcategory}
          list={subcategories}
          disabled={locked}
          placeholder={showHints ? BT.placeholders.subcategory : undefined}
          className={input}
          onChange={(value) => on.change(row.id, 'subcategory', value)}
          onEnter={() => on.enter(index, 'subcategory')}
        />
      </td>
      <td className="px-0.5 py-1">
        <select {...text('purity')} aria-label={BT.columns.purity} className={`${input} px-1`}>
          {!row.purity && <option value="">{BT.noMetal}</option>}
          {purityOptions.map((p) => (
            <option key={p} value={p}>
              {p}
            </option>
          ))}
        </select>
      </td>
      <td className="px-0.5 py-1">
        <input {...text('gross_weight')} inputMode="decimal" aria-label={BT.columns.gross} onBlur={() => on.settle(row.id, 'gross_weight')} className={number} />
      </td>
      <td className="px-0.5 py-1">
        <input {...text('stone_weight')} inputMode="decimal" aria-label={BT.columns.less} onBlur={() => on.settle(row.id, 'stone_weight')} className={number} />
      </td>
      <td className="px-1.5 py-1 text-right text-xs text-slate-600 tabular-nums" aria-label={BT.columns.net}>
        {row.net_weight}
      </td>
      <td className="px-1.5 py-1 text-right text-xs text-slate-600 tabular-nums" aria-label={BT.columns.fine}>
        {row.fine_weight}
      </td>
      <td className="px-0.5 py-1">
        <input {...text('mrp')} inputMode="decimal" aria-label={BT.columns.mrp} placeholder={showHints ? BT.placeholders.mrp : undefined} className={number} />
      </td>
      <td className="px-0.5 py-1">
        <input
          {...text('huid')}
          aria-label={BT.columns.huid}
          maxLength={HUID_LENGTH}
          aria-invalid={huidError ? true : undefined}
          title={huidError ?? undefined}
          onFocus={() => setHuidFocused(true)}
          onBlur={() => setHuidFocused(false)}
          className={`${input} font-mono uppercase ${huidError ? invalid : ''}`}
        />
      </td>
      <td className="px-0.5 py-1">
        {row.photo_path ? (
          <span className="flex items-center gap-0.5">
            <img src={row.photo_path} alt={BT.photoOf(index + 1)} className="h-7 w-7 rounded object-cover ring-1 ring-slate-200" />
            {!locked && (
              <button type="button" title={BT.photoRemove} aria-label={BT.photoRemove} onClick={() => on.photo(row.id, '')} className="rounded p-0.5 text-slate-400 hover:bg-slate-100 hover:text-red-600">
                <X size={13} aria-hidden />
              </button>
            )}
          </span>
        ) : (
          <span className="flex items-center">
            <button type="button" disabled={locked} title={BT.photoFile} aria-label={BT.photoFile} onClick={() => fileInput.current?.click()} className="rounded p-1 text-slate-500 hover:bg-slate-100 hover:text-gold-700 disabled:text-slate-300">
              <ImagePlus size={15} aria-hidden />
            </button>
            <button type="button" disabled={locked} title={BT.photoCamera} aria-label={BT.photoCamera} onClick={() => on.camera(row.id)} className="rounded p-1 text-slate-500 hover:bg-slate-100 hover:text-gold-700 disabled:text-slate-300">
              <Camera size={15} aria-hidden />
            </button>
            <input
              ref={fileInput}
              type="file"
              accept="image/*"
              tabIndex={-1}
              className="hidden"
              onChange={(e) => {
                void attachFile(e.target.files?.[0]);
                e.target.value = '';
              }}
            />
          </span>
        )}
      </td>
      <td className="px-0.5 py-1 text-center">
        <button
          type="button"
          title={BT.removeRow}
          aria-label={`${BT.removeRow} ${index + 1}`}
          disabled={!canRemove || disabled}
          onClick={() => on.remove(row.id)}
          className="rounded p-1 text-slate-400 hover:bg-red-50 hover:text-red-600 disabled:text-slate-200 disabled:hover:bg-transparent"
        >
          <Trash2 size={14} aria-hidden />
        </button>
      </td>
    </tr>
  );
});
