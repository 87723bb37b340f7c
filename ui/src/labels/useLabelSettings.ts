import loadSql from '@sql/shop_config/load_label_settings.sql?raw';
import { useEffect, useState } from 'react';
import { dbQuery } from '../lib/db';
import { loadLabelSettings } from './settings';
import type { LabelSettings } from './types';

/** The stored label settings, read once when the component mounts (null while reading). */
export function useLabelSettings(): LabelSettings | null {
  const [settings, setSettings] = useState<LabelSettings | null>(null);
  useEffect(() => {
    let live = true;
    void loadLabelSettings({ query: (sql) => dbQuery(sql) }, loadSql).then((s) => live && setSettings(s));
    return () => {
      live = false;
    };
  }, []);
  return settings;
}
