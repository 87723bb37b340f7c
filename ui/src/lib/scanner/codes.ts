import { dataOf, type PhoneRequest } from './types';

/** The tag a scan names: its `barcode` text up to the first "|", trimmed; empty otherwise. */
export function scanCode(request: Pick<PhoneRequest, 'data'>): string {
  const barcode = dataOf(request).barcode;
  if (typeof barcode !== 'string') return '';
  const bar = barcode.indexOf('|');
  return (bar < 0 ? barcode : barcode.slice(0, bar)).trim();
}

/** A piece's status as the notices write it: "SOLD", "UNREGISTERED", any other in capitals. */
export function statusWord(status: unknown): string {
  const text = String(status ?? '').trim();
  if (text.toLowerCase() === 'sold') return 'SOLD';
  if (text.toLowerCase() === 'unregistered') return 'UNREGISTERED';
  return text.toUpperCase();
}

const LONGEST_SHOWN = 24;
const KEPT = 21;

/** A code as notices show it: at most 24 characters, else its first 21 and "…". */
export const shownCode = (code: string): string => {
  const chars = [...code];
  return chars.length > LONGEST_SHOWN ? `${chars.slice(0, KEPT).join('')}…` : code;
};

/** Every notice of the phone scanner starts with the phone mark. */
export const phoneNotice = (text: string): string => `📱 ${text}`;

/** The log's text of a request: its `barcode`, else its `q`, else nothing. */
export function loggedBarcode(request: Pick<PhoneRequest, 'data'>): string {
  const data = dataOf(request);
  const value = data.barcode ?? data.q;
  return value === undefined || value === null ? '' : String(value);
}

/** The local time of a log entry, as HH:MM:SS; empty for an unreadable time. */
export function logTime(at: string): string {
  const d = new Date(at);
  if (Number.isNaN(d.getTime())) return '';
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}
