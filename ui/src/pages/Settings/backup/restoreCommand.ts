/** The terminal command that puts a backup back, for the restore help of the backup section. */

// Characters a POSIX shell takes literally outside quotes.
const PLAIN = /^[A-Za-z0-9_@%+=:,./-]+$/;

/**
 * One word for a POSIX shell: as it stands when nothing in it is special to the shell, otherwise
 * in single quotes, where only a single quote needs care (it ends the quotes, is escaped, and
 * the quotes start again).
 */
export function shellWord(text: string): string {
  if (PLAIN.test(text)) return text;
  return `'${text.replaceAll("'", `'\\''`)}'`;
}

export interface RestoreTarget {
  /** This program's file, as the back end reports it; empty when unknown. */
  program: string;
  /** The backup file on the drive. */
  file: string;
  /** The data folder this program runs on. */
  dataDir: string;
}

/** `<program> restore <file> --data-dir <folder>`, each part quoted for the shell. */
export function restoreCommand({ program, file, dataDir }: RestoreTarget): string {
  return [program || 'orvenil', 'restore', file, '--data-dir', dataDir].map(shellWord).join(' ');
}
