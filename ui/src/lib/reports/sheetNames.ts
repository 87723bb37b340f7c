/**
 * Worksheet names as spreadsheet programs accept them: no \ / ? * [ ] :, at most 31 characters,
 * not empty, no apostrophe first or last, unique regardless of case in the workbook.
 */

export const SHEET_NAME_MAX = 31;
/** How much of a name is kept before the " 2", " 3", … of a repeated one. */
export const REPEAT_KEEP = 28;

const FORBIDDEN = /[\\/?*[\]:]/g;

/** A table name made fit for a sheet tab (before making it unique). */
export function sheetNameOf(name: string): string {
  const cut = name.replace(FORBIDDEN, ' ').slice(0, SHEET_NAME_MAX);
  // A name may not start or end with an apostrophe.
  const fit = cut.replace(/^'+|'+$/g, (m) => ' '.repeat(m.length));
  return fit.trim() === '' ? 'Sheet' : fit;
}

/**
 * Hands out the names of one workbook's sheets: the first use of a name keeps it, later ones get
 * " 2", " 3", … after the name's first 28 characters.
 */
export function sheetNamer(): (name: string) => string {
  // "History" is kept by spreadsheet programs for their own use.
  const used = new Set<string>(['history']);
  return (name) => {
    const base = sheetNameOf(name);
    let chosen = base;
    for (let n = 2; used.has(chosen.toLowerCase()); n++) {
      const suffix = ` ${n}`;
      chosen = base.slice(0, Math.min(REPEAT_KEEP, SHEET_NAME_MAX - suffix.length)) + suffix;
    }
    used.add(chosen.toLowerCase());
    return chosen;
  };
}
