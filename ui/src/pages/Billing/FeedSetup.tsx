import loadFeedSql from '@sql/shop_config/load_bullion_feed.sql?raw';
import saveFeedSql from '@sql/shop_config/save_bullion_feed.sql?raw';
import { useEffect, useState } from 'react';
import { Button } from '../../components/Button';
import { TextField } from '../../components/Field';
import { invoke } from '../../host';
import type { LiveRates } from '../../lib/bullionFeed';
import { dbExecute, dbQuery } from '../../lib/db';
import { formatIndian } from '../../lib/format';
import { sessionStore } from '../../shell/sessionStore';
import { liveRates } from './liveFeed';

const SHEET_PATH = '/VOTSBroadcastStreaming/Services/xml/GetLiveRateByTemplateID/';

interface SheetSource {
  baseUrl: string;
  sheetId: string;
  siteUrl: string;
}

/** The stored source as the address the dealer gives; '' when none or unreadable. */
export function sheetAddress(stored: unknown): string {
  if (typeof stored !== 'string' || !stored) return '';
  try {
    const s = JSON.parse(stored) as Partial<SheetSource> | null;
    return s && s.baseUrl && s.sheetId ? `${s.baseUrl}${SHEET_PATH}${s.sheetId}` : '';
  } catch {
    return '';
  }
}

/** Whether a rate sheet is set up: undefined while reading. */
export function useFeedAddress(open: boolean, reload: number): string | undefined {
  const [address, setAddress] = useState<string | undefined>(undefined);
  useEffect(() => {
    if (!open) return;
    let live = true;
    dbQuery(loadFeedSql)
      .then((rows) => live && setAddress(sheetAddress(rows[0]?.value)))
      .catch(() => live && setAddress(''));
    return () => {
      live = false;
    };
  }, [open, reload]);
  return address;
}

type TestResult = { kind: 'rates'; rates: LiveRates } | { kind: 'error'; text: string };

async function trySheet(address: string): Promise<{ source: SheetSource; result: TestResult }> {
  const answer = await invoke<{ source: SheetSource; rates: unknown }>('test_live_bullion_feed', {
    token: sessionStore.get().token ?? '',
    address,
  });
  const rates = liveRates(answer.rates, new Date());
  return {
    source: answer.source,
    result: rates
      ? { kind: 'rates', rates }
      : { kind: 'error', text: 'The sheet was read, but it holds no gold and silver rates in the expected layout.' },
  };
}

/**
 * The rate sheet's address: tried with "Test", stored with "Save" (for those who may change
 * settings). Saving tries the address first, so a sheet is never stored unread.
 */
export function FeedSetup({ current, onSaved }: { current: string; onSaved: () => void }) {
  const [address, setAddress] = useState(current);
  const [busy, setBusy] = useState<'test' | 'save' | null>(null);
  const [result, setResult] = useState<TestResult | null>(null);
  const mayEdit = sessionStore.hasPermission('settings', 'edit');

  const run = async (save: boolean) => {
    setBusy(save ? 'save' : 'test');
    setResult(null);
    try {
      const { source, result } = await trySheet(address.trim());
      setResult(result);
      if (save && result.kind === 'rates') {
        await dbExecute(saveFeedSql, [JSON.stringify(source)]);
        onSaved();
      }
    } catch (error) {
      setResult({ kind: 'error', text: String(error instanceof Error ? error.message : error) });
    } finally {
      setBusy(null);
    }
  };

  if (!mayEdit) {
    return <p className="text-xs text-slate-500">An administrator can set up the dealer's rate sheet here.</p>;
  }
  return (
    <div className="flex flex-col gap-2">
      <TextField
        label="Rate sheet address"
        value={address}
        onChange={setAddress}
        placeholder={`https://…${SHEET_PATH}…`}
        hint="The dealer's live rate sheet address."
        onKeyDown={(e) => {
          if (e.key === 'Enter' && address.trim()) {
            e.preventDefault();
            void run(false);
          }
        }}
      />
      <div className="flex gap-2">
        <Button disabled={!address.trim() || busy !== null} onClick={() => void run(false)}>
          {busy === 'test' ? 'Testing…' : 'Test'}
        </Button>
        <Button variant="primary" disabled={!address.trim() || busy !== null} onClick={() => void run(true)}>
          {busy === 'save' ? 'Saving…' : 'Save'}
        </Button>
      </div>
      {result?.kind === 'rates' && (
        <p role="status" className="rounded-lg bg-emerald-50 px-3 py-2 text-xs text-emerald-800">
          24K ₹{formatIndian(result.rates.gold24)}/g · 22K ₹{formatIndian(result.rates.gold22)}/g · Silver ₹
          {formatIndian(result.rates.silver)}/g
        </p>
      )}
      {result?.kind === 'error' && (
        <p role="alert" className="rounded-lg bg-red-50 px-3 py-2 text-xs text-red-700">
          {result.text}
        </p>
      )}
    </div>
  );
}
