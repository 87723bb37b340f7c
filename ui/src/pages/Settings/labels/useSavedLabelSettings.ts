import loadSql from '@sql/shop_config/load_label_settings.sql?raw';
import saveSql from '@sql/shop_config/save_label_settings.sql?raw';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { loadLabelSettings, saveLabelSettings } from '../../../labels/settings';
import { T } from '../../../labels/texts';
import type { LabelSettings } from '../../../labels/types';
import { dbExecute, dbQuery } from '../../../lib/db';
import { notify } from '../../../lib/notify';
import { createDebouncedSerialWriter } from '../../../lib/serialWriter';

export const LABEL_SAVE_DELAY_MS = 300;

/**
 * The label settings as the settings screen edits them: read once, written whole 300 ms after
 * the last change (and at once when the screen is left).
 */
export function useSavedLabelSettings() {
  const [settings, setSettings] = useState<LabelSettings | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const latest = useRef<LabelSettings | null>(null);

  const writer = useMemo(
    () =>
      createDebouncedSerialWriter(async () => {
        if (!latest.current) return;
        try {
          await saveLabelSettings({ execute: dbExecute }, saveSql, latest.current);
          setSaveError(null);
        } catch (error) {
          const message = `${T.couldNotSave}${error instanceof Error ? error.message : String(error)}`;
          setSaveError(message);
          notify.error(message);
        }
      }, LABEL_SAVE_DELAY_MS),
    [],
  );

  useEffect(() => {
    let live = true;
    void loadLabelSettings({ query: (sql) => dbQuery(sql) }, loadSql).then((s) => {
      if (!live) return;
      latest.current = s;
      setSettings(s);
    });
    return () => {
      live = false;
      void writer.flush();
    };
  }, [writer]);

  const update = useCallback(
    (change: (s: LabelSettings) => LabelSettings) => {
      if (!latest.current) return;
      latest.current = change(latest.current);
      setSettings(latest.current);
      writer.schedule();
    },
    [writer],
  );

  return { settings, update, saveError };
}
