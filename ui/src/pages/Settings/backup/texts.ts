/** The backup section's own words, and how it shows a backup's moment. */

/** The marker that makes a removable drive the backup drive: a file or folder at its top. */
export const DRIVE_MARKER = '.orvenil_backup_target';

export const TEXT = {
  heading: 'Encrypted USB backup',
  intro: 'Plug in a USB drive, choose a password, and back up the whole database. Keep the password safe — it is needed to restore.',
  passwordLabel: 'Backup password',
  passwordHelp: 'At least 4 characters.',
  passwordPlaceholder: 'Password',
  confirmLabel: 'Confirm password',
  confirmPlaceholder: 'Password again',
  start: 'Back up to USB',
  running: 'Encrypting and saving…',
  runningNote: 'Keep the drive plugged in until this finishes.',
  looking: 'Looking for the backup drive…',
  driveFound: 'Backup drive',
  noDrive: 'No backup drive found. Plug in the USB drive marked for Orvenil backups.',
  howToMark: `To mark a drive for backups, create an empty file or folder named ${DRIVE_MARKER} at the top level of the USB drive, then plug it in again.`,
  checkAgain: 'Check again',
  listHeading: 'Backups on the drive',
  listNoDrive: 'Plug in the backup drive to see the backups on it.',
  listEmpty: 'No backups on this drive yet.',
  notAllowed: 'Backups hold every record of the shop, so only staff who may change settings can make one or see how to restore it.',
  restoreHeading: 'Restore a backup',
  restoreIntro:
    'Restoring replaces the database and photos on this computer with the ones in the backup. Orvenil has to be closed while that happens, so it is done from a terminal, not from this screen.',
  restoreChoose: 'Choose a backup in the list above to see the command that restores it.',
  restoreKept:
    'Nothing in use now is lost: the current database and photos stay in the data folder as orvenil.db.before-restore-<date-time> and photos.before-restore-<date-time>.',
  copy: 'Copy',
  copied: 'Copied',
  copyFailed: 'Could not copy the command. Select it and copy it by hand.',
} as const;

/** "14/03/2026 09:30" from a stored local moment; other text as it is. */
export function backupMoment(createdAt: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/.exec(createdAt);
  return m ? `${m[3]}/${m[2]}/${m[1]} ${m[4]}:${m[5]}` : createdAt;
}
