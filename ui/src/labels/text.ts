/** "₹" becomes "Rs.", then everything outside printable ASCII (blank to tilde) is dropped. */
export const printerSafe = (text: string): string => text.replace(/₹/g, 'Rs.').replace(/[^\x20-\x7e]/g, '');

/** Millimetres in printer dots at the printer's resolution. */
export const dots = (mm: number, dpi: number): number => Math.round((mm * dpi) / 25.4);

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!);
}

/** Short numbers for CSS lengths: 38.1 stays 38.1, 0.1 + 0.2 becomes 0.3. */
export const mm = (n: number): string => `${Math.round(n * 1000) / 1000}mm`;
