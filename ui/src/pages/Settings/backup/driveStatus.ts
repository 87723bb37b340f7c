import { invoke } from '../../../host';
import { sessionStore } from '../../../shell/sessionStore';

export interface BackupFile {
  name: string;
  path: string;
  /** Local time, YYYY-MM-DDTHH:MM:SS. */
  createdAt: string;
  sizeBytes: number;
  /** "14.2 KB", as the back end words sizes. */
  size: string;
}

export interface DriveStatus {
  /** Where the marked backup drive is mounted; null when none is plugged in. */
  drive: string | null;
  /** Newest first. */
  backups: BackupFile[];
  /** This program's file and data folder, for the restore command; null for staff who may not back up. */
  program: string | null;
  dataDir: string | null;
}

const token = () => sessionStore.get().token ?? '';

export const fetchDriveStatus = () => invoke<DriveStatus>('backup_drive_status', { token: token() });

/** Resolves with the back end's result text; rejects with its error text. */
export const runBackup = async (password: string) => String(await invoke<string>('trigger_backup', { password, token: token() }));
