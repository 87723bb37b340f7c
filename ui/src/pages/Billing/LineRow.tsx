import { Trash2 } from 'lucide-react';
import { memo, type KeyboardEvent } from 'react';
import { computeLine, metalOf, type BillLine, type MakingChargeType, type Metal } from '../../lib/computeLine';
import { formatIndian } from '../../lib/format';
import {
  applyHuidMatch,
  changeMetal,
  changePurity,
  cleanHuidTyping,
  retypedHuid,
  huidLookupKey,
  huidMatchToast,
  setGross,
  setLess,
} from '../../lib/lineEntry';
import { notify } from '../../lib/notify';
import type { DeskRates, LRates } from '../../lib/rates';
import { SILVER_PURITIES } from '../../lib/purity';
import { titleCase } from '../../lib/text';
import { billStore } from '../../stores/billStore';
import { inventoryStore } from '../../stores/inventoryStore';
import { forgetMaking, makingTypedOn, markMaking } from './deskStore';
import { fieldId, type LineField } from './lineKeys';
import { NumberInput } from './NumberInput';

export const PURITIES: Record<Metal, readonly { value: string; label: string }[]> = {
  Gold: [
    { value: '24K', label: '24K' },
    { value: '22K', label: '22K' },
    { value: '18K', label: '18K' },
    { value: '14K', label: '14K' },
    { value: '9K', label: '9K' },
  ],
  Silver: SILVER_PURITIES.map((grade) => ({ value: `${grade} Silver`, label: grade })),
};

const MAKING_TYPES: readonly { value: MakingChargeType; label: string }[] = [
  { value: 'per_gram', label: '/g' },
  { value: 'percent', label: '%' },
  { value: 'per_piece', label: '/pc' },
];

const cellBase =
  'w-full min-w-0 rounded-md border border-slate-200 bg-white px-1 py-1 text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
const cellBox = `${cellBase} text-sm`;
const cellInput = `${cellBase} text-right text-[13px] tabular-nums`;
const cellSelect =
  'rounded-md border border-slate-200 bg-white px-0.5 py-0.5 text-xs text-slate-700 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';
// Shown figures sit on the same line as the typed ones beside them.
const shown = 'px-1 pt-[11px] pb-1.5 text-right text-[13px] tabular-nums text-slate-600';

export interface LineRowProps {
  line: BillLine;
  index: number;
  rates: DeskRates;
  lRates: LRates;
  huidOpen: boolean;
  onKey: (e: KeyboardEvent<HTMLElement>, index: number, field: LineField) => void;
  onOpenHuid: (lineId: string) => void;
  onCloseHuid: () => void;
}

/** One line of the bill: typed fields and the amounts worked from them. */
export const LineRow = memo(function LineRow({ line, index, rates, lRates, huidOpen, onKey, onOpenHuid, onCloseHuid }: LineRowProps) {
  const figures = computeLine(line);
  const metal = metalOf(line.category);
  const id = (field: LineField) => fieldId(line.id, field);
  const key = (field: LineField) => (e: KeyboardEvent<HTMLElement>) => onKey(e, index, field);
  const update = (partial: Partial<BillLine>) => billStore.updateItem(line.id, partial);
  const n = index + 1;

  // The HUID goes on the line at once; the piece it names is looked up meanwhile and fills the
  // line only if the HUID is still the same when the answer comes.
  const typeHuid = (text: string) => {
    const huid = cleanHuidTyping(text);
    update(retypedHuid(line, huid));
    const key = huidLookupKey(huid);
    if (!key) return;
    void inventoryStore.findByHuid(key).then((item) => {
      const { items } = billStore.get();
      const now = items.find((l) => l.id === line.id);
      if (!item || !now || now.huid !== huid) return;
      const elsewhere = items.findIndex((l) => l.id !== line.id && item.id && l.itemId === item.id);
      if (elsewhere >= 0) return void notify.error(`${item.name ?? ''} (${item.sku ?? ''}) is already on this bill (line ${elsewhere + 1}).`);
      billStore.updateItem(line.id, applyHuidMatch(now, huid, item, rates, lRates));
      forgetMaking(line.id);
      notify.success(huidMatchToast(item));
    });
  };

  return (
    <tr className="align-top hover:bg-gold-50/40">
      <td className="px-0 pt-[13px] text-center text-xs text-slate-400 tabular-nums">{n}</td>
      <td className="px-1 py-1.5">
        <input
          id={id('name')}
          aria-label={`Item name, line ${n}`}
          value={line.name}
          autoComplete="off"
          placeholder="Item name"
          onChange={(e) => update({ name: titleCase(e.target.value) })}
          onKeyDown={key('name')}
          className={cellBox}
        />
        <div className="mt-1 flex items-center gap-1">
          <select
            id={id('metal')}
            aria-label={`Metal, line ${n}`}
            value={metal}
            onChange={(e) => update(changeMetal(line, e.target.value as Metal, rates, lRates, makingTypedOn(line.id)))}
            onKeyDown={key('metal')}
            className={cellSelect}
          >
            <option value="Gold">Gold</option>
            <option value="Silver">Silver</option>
          </select>
          <select
            id={id('purity')}
            aria-label={`Purity, line ${n}`}
            value={line.purity}
            onChange={(e) => update(changePurity(line, e.target.value, rates))}
            onKeyDown={key('purity')}
            className={cellSelect}
          >
            {PURITIES[metal].some((p) => p.value === line.purity) ? null : <option value={line.purity}>{line.purity}</option>}
            {PURITIES[metal].map((p) => (
              <option key={p.value} value={p.value}>
                {p.label}
              </option>
            ))}
          </select>
          {metal === 'Gold' &&
            (huidOpen ? (
              <input
                id={id('huid')}
                aria-label={`HUID, line ${n}`}
                value={line.huid ?? ''}
                maxLength={6}
                autoComplete="off"
                placeholder="HUID"
                onChange={(e) => typeHuid(e.target.value)}
                onKeyDown={key('huid')}
                onBlur={onCloseHuid}
                className="w-20 rounded-md border border-gold-400 bg-white px-1.5 py-0.5 font-mono text-xs tracking-wider text-ink uppercase focus:ring-2 focus:ring-gold-200 focus:outline-none"
              />
            ) : (
              <button
                type="button"
                id={id('huid')}
                aria-label={line.huid ? `HUID ${line.huid}, line ${n}` : `Add HUID, line ${n}`}
                onClick={() => onOpenHuid(line.id)}
                onKeyDown={key('huid')}
                className={`rounded-md border px-1 py-0.5 text-xs whitespace-nowrap ${
                  line.huid ? 'border-gold-300 bg-gold-50 font-mono text-gold-800' : 'border-dashed border-slate-300 text-slate-500 hover:border-gold-400'
                }`}
              >
                {line.huid || '+ HUID'}
              </button>
            ))}
        </div>
      </td>
      <td className="px-1 py-1.5">
        <NumberInput
          id={id('pcs')}
          aria-label={`Pieces, line ${n}`}
          decimals="whole"
          value={line.pcs}
          onValue={(pcs) => (update({ pcs }), pcs)}
          onKeyDown={key('pcs')}
          className={cellInput}
        />
      </td>
      <td className="px-1 py-1.5">
        <NumberInput
          id={id('gross')}
          aria-label={`Gross weight, line ${n}`}
          decimals={3}
          value={line.grossWeight}
          onValue={(v) => {
            const next = setGross(line, v);
            update({ grossWeight: next.grossWeight, stoneWeight: next.stoneWeight });
            return next.grossWeight;
          }}
          onKeyDown={key('gross')}
          className={cellInput}
        />
      </td>
      <td className="px-1 py-1.5">
        <NumberInput
          id={id('less')}
          aria-label={`Less weight, line ${n}`}
          decimals={3}
          value={line.stoneWeight}
          onValue={(v) => {
            const stoneWeight = setLess(line, v).stoneWeight;
            update({ stoneWeight });
            return stoneWeight;
          }}
          onKeyDown={key('less')}
          className={cellInput}
        />
      </td>
      <td className={shown}>{formatIndian(figures.netWeight, 3)}</td>
      <td className="px-1 py-1.5">
        <NumberInput
          id={id('rate')}
          aria-label={`Rate, line ${n}`}
          decimals={2}
          value={line.metalRate}
          onValue={(metalRate) => (update({ metalRate }), metalRate)}
          onKeyDown={key('rate')}
          className={cellInput}
        />
      </td>
      <td className="px-1 py-1.5">
        <div className="flex gap-0.5">
          <NumberInput
            id={id('making')}
            aria-label={`Making charge, line ${n}`}
            decimals={2}
            value={line.makingChargeValue}
            onValue={(makingChargeValue) => (markMaking(line.id, true), update({ makingChargeValue }), makingChargeValue)}
            onKeyDown={key('making')}
            className={cellInput}
          />
          <select
            id={id('makingType')}
            aria-label={`Making charge type, line ${n}`}
            value={line.makingChargeType}
            onChange={(e) => (markMaking(line.id, true), update({ makingChargeType: e.target.value as MakingChargeType }))}
            onKeyDown={key('makingType')}
            className={cellSelect}
          >
            {MAKING_TYPES.map((t) => (
              <option key={t.value} value={t.value}>
                {t.label}
              </option>
            ))}
          </select>
        </div>
      </td>
      <td className={shown}>{formatIndian(figures.makingCharge)}</td>
      <td className={shown}>{formatIndian(figures.metalValue)}</td>
      <td className="px-1 py-1.5">
        <NumberInput
          id={id('extra')}
          aria-label={`Extra charges, line ${n}`}
          decimals={2}
          value={line.extraCharges}
          onValue={(extraCharges) => (update({ extraCharges }), extraCharges)}
          onKeyDown={key('extra')}
          className={cellInput}
        />
      </td>
      <td className="px-1 pt-[11px] pb-1.5 text-right text-[13px] font-semibold text-ink tabular-nums" data-testid={`line-amount-${n}`}>
        {formatIndian(figures.amount)}
      </td>
      <td className="px-1 pt-1.5 text-center">
        <button
          type="button"
          aria-label={`Remove line ${n}`}
          onClick={() => billStore.removeItem(line.id)}
          className="rounded-md p-1 text-slate-400 hover:bg-red-50 hover:text-red-600"
        >
          <Trash2 size={15} aria-hidden />
        </button>
      </td>
    </tr>
  );
});
