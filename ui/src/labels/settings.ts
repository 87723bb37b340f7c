import { FIELD_KEYS, type FieldKey, type LabelSettings, type PrinterConnection, type PrinterLanguage, type PrinterProfile, type TagCode, type TagShape, type TagTemplate } from './types';

/** The label settings as stored under "label_settings", read defensively. */

export const DEFAULT_PROFILE_ID = 'system-default';

export const defaultProfile = (): PrinterProfile => ({
  id: DEFAULT_PROFILE_ID,
  name: 'System printer (any printer)',
  language: 'system',
  connection: 'system',
  dpi: 203,
  templateId: 'rect-50x25',
});

/** What "Add printer" makes. */
export const newProfile = (now = Date.now()): PrinterProfile => ({
  id: `pr_${now.toString(36)}`,
  name: 'Label printer',
  language: 'tspl',
  connection: 'system',
  dpi: 203,
  darkness: 8,
  speed: 4,
  templateId: 'dumbbell-95x12',
});

export const emptySettings = (): LabelSettings => ({ templates: [], profiles: [defaultProfile()] });

const LANGUAGES: readonly PrinterLanguage[] = ['system', 'tspl', 'zpl', 'escpos'];
const CONNECTIONS: readonly PrinterConnection[] = ['system', 'network', 'serial'];
const SHAPES: readonly TagShape[] = ['rect', 'rounded', 'round', 'dumbbell'];
const CODES: readonly TagCode[] = ['qr', 'code128', 'none'];

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown): string | undefined => (typeof v === 'string' ? v : undefined);
const num = (v: unknown, min: number, max: number): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) && v >= min && v <= max ? v : undefined;
const oneOf = <T extends string>(v: unknown, list: readonly T[], fallback: T): T => (list.includes(v as T) ? (v as T) : fallback);
const defined = <T extends object>(o: T): T => Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as T;

function readProfile(v: unknown): PrinterProfile | null {
  if (!isObj(v) || !str(v.id)) return null;
  const language = oneOf(v.language, LANGUAGES, 'system');
  return defined({
    id: str(v.id)!,
    name: str(v.name) ?? 'Printer',
    language,
    connection: language === 'system' ? 'system' : oneOf(v.connection, CONNECTIONS, 'system'),
    printer: str(v.printer),
    host: str(v.host),
    port: num(v.port, 1, 65535),
    serialPort: str(v.serialPort),
    baud: num(v.baud, 1, 4_000_000),
    dpi: num(v.dpi, 100, 1200) ?? 203,
    darkness: num(v.darkness, 1, 15),
    speed: num(v.speed, 1, 12),
    templateId: str(v.templateId) ?? 'rect-50x25',
  });
}

function readTemplate(v: unknown): TagTemplate | null {
  if (!isObj(v) || !str(v.id)) return null;
  const sheet = isObj(v.sheet)
    ? { rows: Math.floor(num(v.sheet.rows, 1, 100) ?? 1), marginTopMm: num(v.sheet.marginTopMm, 0, 297) ?? 0, marginLeftMm: num(v.sheet.marginLeftMm, 0, 210) ?? 0 }
    : undefined;
  const fields = Array.isArray(v.fields) ? v.fields.filter((f): f is FieldKey => FIELD_KEYS.includes(f as FieldKey)) : [];
  return defined({
    id: str(v.id)!,
    name: str(v.name) ?? 'Tag size',
    widthMm: num(v.widthMm, 0, 1000) ?? 50,
    heightMm: num(v.heightMm, 0, 1000) ?? 25,
    shape: oneOf(v.shape, SHAPES, 'rect'),
    printableMm: num(v.printableMm, 0, 1000),
    columns: Math.floor(num(v.columns, 1, 20) ?? 1),
    gapXmm: num(v.gapXmm, 0, 100) ?? 2,
    gapYmm: num(v.gapYmm, 0, 100) ?? 3,
    sheet,
    code: oneOf(v.code, CODES, 'qr'),
    fields: [...new Set(fields)],
    fontPt: num(v.fontPt, 1, 72) ?? 7,
    customText: str(v.customText),
    builtIn: false,
  });
}

/**
 * The stored value as settings: a missing or unreadable value gives no own tag sizes and the
 * default printer; so does an empty printer list. Entries that cannot be read are dropped.
 */
export function parseLabelSettings(value: unknown): LabelSettings {
  let data: unknown = value;
  if (typeof value === 'string') {
    try {
      data = JSON.parse(value);
    } catch {
      return emptySettings();
    }
  }
  if (!isObj(data)) return emptySettings();
  const templates = Array.isArray(data.templates) ? data.templates.map(readTemplate).filter((t): t is TagTemplate => t !== null) : [];
  const profiles = Array.isArray(data.profiles) ? data.profiles.map(readProfile).filter((p): p is PrinterProfile => p !== null) : [];
  const defaultProfileId = str(data.defaultProfileId);
  return defined({ templates, profiles: profiles.length ? profiles : [defaultProfile()], defaultProfileId });
}

/** The printer named default, else the first. */
export const defaultProfileOf = (s: LabelSettings): PrinterProfile =>
  s.profiles.find((p) => p.id === s.defaultProfileId) ?? s.profiles[0] ?? defaultProfile();

export interface SettingsIo {
  query: (sql: string) => Promise<Record<string, unknown>[]>;
  execute: (sql: string, params: string[]) => Promise<unknown>;
}

/** Reads the settings; a failed read counts as nothing stored. */
export async function loadLabelSettings(io: Pick<SettingsIo, 'query'>, sql: string): Promise<LabelSettings> {
  try {
    const rows = await io.query(sql);
    return parseLabelSettings(rows[0]?.value);
  } catch (error) {
    console.error('Could not read the label settings:', error);
    return emptySettings();
  }
}

/** Writes the whole value; built-in flags are not stored. */
export async function saveLabelSettings(io: Pick<SettingsIo, 'execute'>, sql: string, s: LabelSettings): Promise<void> {
  const stored = { ...s, templates: s.templates.map(({ builtIn: _b, ...t }) => t) };
  await io.execute(sql, [JSON.stringify(stored)]);
}
