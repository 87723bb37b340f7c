import { useEffect, useState } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { TextField } from '../../components/Field';
import { showMessage } from '../../components/MessageBox';
import { formatIndian, toNumber } from '../../lib/format';
import {
  checkLRate,
  checkManualRates,
  derived18k,
  derived24k,
  lRateFromText,
  type LRates,
  type LRateType,
} from '../../lib/rates';
import { useStore } from '../../lib/store';
import { sessionStore } from '../../shell/sessionStore';
import { ratesStore } from '../../stores/ratesStore';
import { FeedSetup, useFeedAddress } from './FeedSetup';
import { refuseAmountKeys } from './NumberInput';
import { useLiveFeed } from './liveFeed';
import { cleanDecimalTyping } from '../../lib/lineEntry';

const lText = (value: number) => (value ? String(value) : '');

function LRateField({
  metal,
  value,
  type,
  onValue,
  onType,
}: {
  metal: 'Gold' | 'Silver';
  value: string;
  type: LRateType;
  onValue: (v: string) => void;
  onType: (t: LRateType) => void;
}) {
  const id = `l-rate-${metal.toLowerCase()}`;
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium text-slate-700">
        {metal}
      </label>
      <div className="flex rounded-lg border border-slate-300 bg-white shadow-xs focus-within:border-gold-500 focus-within:ring-2 focus-within:ring-gold-200">
        <span className="flex items-center pl-3 text-sm text-slate-400" aria-hidden>
          {type === 'percent' ? '%' : '₹'}
        </span>
        <input
          id={id}
          value={value}
          inputMode="decimal"
          placeholder={type === 'percent' ? 'e.g. 12' : 'e.g. 450'}
          onKeyDown={refuseAmountKeys}
          onChange={(e) => onValue(cleanDecimalTyping(e.target.value, 2))}
          className="w-full min-w-0 bg-transparent px-2 py-2 text-sm text-ink outline-none"
        />
        <select
          aria-label={`${metal} L rate type`}
          value={type}
          onChange={(e) => onType(e.target.value as LRateType)}
          className="rounded-r-lg border-l border-slate-200 bg-slate-50 px-2 text-sm text-slate-700 outline-none"
        >
          <option value="per_gram">₹/g</option>
          <option value="percent">%</option>
        </select>
      </div>
    </div>
  );
}

export interface RatesDialogProps {
  open: boolean;
  /** Opened from the rate badge: it may be closed. Opened because today has no rates: it may not. */
  closable: boolean;
  onClose: () => void;
}

/** "Set Today's Metal Rates": live from the dealer's sheet, or typed in, with the L rates. */
export function RatesDialog({ open, closable, onClose }: RatesDialogProps) {
  const { live } = useStore(ratesStore);
  const [feedReload, setFeedReload] = useState(0);
  const address = useFeedAddress(open, feedReload);
  const hasSheet = Boolean(address);
  const feed = useLiveFeed(open && live && hasSheet, feedReload);
  const [gold22, setGold22] = useState('');
  const [silver, setSilver] = useState('');
  const [goldL, setGoldL] = useState('');
  const [silverL, setSilverL] = useState('');
  const [goldLType, setGoldLType] = useState<LRateType>('per_gram');
  const [silverLType, setSilverLType] = useState<LRateType>('per_gram');
  const [saving, setSaving] = useState(false);

  // The L-rate fields start from the current L rates each time the dialog opens.
  useEffect(() => {
    if (!open) return;
    const current = ratesStore.get().lRates;
    setGoldL(lText(current.gold.value));
    setSilverL(lText(current.silver.value));
    setGoldLType(current.gold.type);
    setSilverLType(current.silver.type);
  }, [open]);

  // A shop without a rate sheet types its rates: the dialog opens on manual entry (the switch
  // still offers to set a sheet up).
  useEffect(() => {
    if (open && address === '' && ratesStore.get().live) ratesStore.setLive(false);
  }, [open, address]);

  // Every answer with rates also fills the manual fields.
  useEffect(() => {
    if (!feed.data) return;
    setGold22(String(feed.data.gold22));
    setSilver(String(feed.data.silver));
  }, [feed.data]);

  const shown24 = derived24k(toNumber(gold22));
  const shown18 = derived18k(toNumber(gold22));
  const liveData = live && hasSheet ? feed.data : null;
  const status = !live
    ? 'Off — enter rates manually'
    : !hasSheet
      ? address === undefined
        ? 'Looking for the live rate sheet…'
        : 'No live rate sheet is set up.'
      : feed.data
        ? `Auto-refreshes every 15s · updated ${feed.data.at.toLocaleTimeString('en-IN')}`
        : feed.answered
          ? 'Feed unavailable — switch to manual'
          : 'Fetching…';

  const save = async () => {
    const lMessage = checkLRate(goldL, goldLType) ?? checkLRate(silverL, silverLType);
    if (lMessage) return void showMessage(lMessage);
    const newLRates: LRates = { gold: lRateFromText(goldL, goldLType), silver: lRateFromText(silverL, silverLType) };
    const userId = sessionStore.get().user?.id ?? null;
    let values: { gold22: number; silver: number; gold24: number | null };
    if (live && liveData) {
      values = { gold22: liveData.gold22, silver: liveData.silver, gold24: liveData.gold24 };
    } else {
      const message = checkManualRates(gold22, silver);
      if (message) return void showMessage(message);
      values = { gold22: toNumber(gold22), silver: toNumber(silver), gold24: shown24 };
    }
    setSaving(true);
    try {
      await ratesStore.save({ ...values, lRates: newLRates, userId });
      onClose();
    } catch (error) {
      await showMessage(`Failed to save rates: ${error instanceof Error ? error.message : String(error)}`);
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      title="Set Today's Metal Rates"
      onClose={onClose}
      dismissible={closable}
      width="max-w-lg"
      footer={
        <Button variant="primary" disabled={saving || (live && !liveData)} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save Rates'}
        </Button>
      }
    >
      <div className="flex flex-col gap-5">
        <div className="flex items-center justify-between gap-3 rounded-xl bg-slate-50 px-4 py-3">
          <div>
            <p className="font-medium text-ink">Live Price</p>
            <p className="text-xs text-slate-500" role="status">
              {status}
            </p>
          </div>
          <button
            type="button"
            role="switch"
            aria-checked={live}
            aria-label="Live Price"
            onClick={() => ratesStore.setLive(!live)}
            className={`relative h-6 w-11 shrink-0 rounded-full transition-colors focus:ring-2 focus:ring-gold-200 focus:outline-none ${live ? 'bg-gold-500' : 'bg-slate-300'}`}
          >
            <span
              className={`absolute top-0.5 left-0.5 h-5 w-5 rounded-full bg-white shadow transition-transform ${live ? 'translate-x-5' : ''}`}
            />
          </button>
        </div>

        {live && address === '' && <FeedSetup current="" onSaved={() => setFeedReload((n) => n + 1)} />}

        {live && hasSheet && (
          <div className="grid grid-cols-3 gap-3" aria-live="polite">
            {liveData ? (
              [
                ['Gold 22K /g', liveData.gold22],
                ['Gold 24K /g', liveData.gold24],
                ['Silver /g', liveData.silver],
              ].map(([label, value]) => (
                <div key={label as string} className="rounded-xl border border-gold-200 bg-gold-50 px-3 py-2">
                  <p className="text-xs text-slate-500">{label}</p>
                  <p className="text-lg font-semibold text-ink tabular-nums">₹{formatIndian(value as number)}</p>
                </div>
              ))
            ) : (
              <p className="col-span-3 text-slate-500">
                {feed.answered
                  ? 'Live feed unavailable. Toggle off to enter rates manually.'
                  : 'Fetching live rates…'}
              </p>
            )}
          </div>
        )}

        {!live && (
          <div className="flex flex-col gap-3">
            <div className="grid grid-cols-2 gap-3">
              <TextField
                label="Gold Rate (22K per gram)"
                value={gold22}
                onChange={(text) => setGold22(cleanDecimalTyping(text, 2))}
                onKeyDown={refuseAmountKeys}
                inputMode="decimal"
                placeholder="e.g. 7450"
                required
                autoFocus
              />
              <TextField
                label="Silver Rate (per gram)"
                value={silver}
                onChange={(text) => setSilver(cleanDecimalTyping(text, 2))}
                onKeyDown={refuseAmountKeys}
                inputMode="decimal"
                placeholder="e.g. 90"
                required
              />
            </div>
            {shown24 !== null && shown18 !== null && (
              <p className="text-xs text-slate-600 tabular-nums">
                24K: ₹{formatIndian(shown24)} · 18K: ₹{formatIndian(shown18)}
              </p>
            )}
          </div>
        )}

        <fieldset className="flex flex-col gap-3 border-t border-slate-100 pt-4">
          <legend className="sr-only">L Rate (making charge)</legend>
          <div>
            <p className="font-medium text-ink">L Rate (making charge)</p>
            <p className="text-xs text-slate-500">Default for new bill items</p>
          </div>
          <div className="grid grid-cols-2 gap-3">
            <LRateField metal="Gold" value={goldL} type={goldLType} onValue={setGoldL} onType={setGoldLType} />
            <LRateField metal="Silver" value={silverL} type={silverLType} onValue={setSilverL} onType={setSilverLType} />
          </div>
        </fieldset>
      </div>
    </Dialog>
  );
}
