import { Table, type Column } from '../../../components/Table';
import type { BackupFile } from './driveStatus';
import { backupMoment, TEXT } from './texts';

/** The backups on the drive, newest first; the chosen one is the one the restore help is for. */
export function BackupList({
  drive,
  backups,
  chosen,
  onChoose,
}: {
  drive: string | null;
  backups: readonly BackupFile[];
  chosen: string | null;
  onChoose: (path: string) => void;
}) {
  const columns: Column<BackupFile>[] = [
    {
      key: 'choose',
      header: 'Restore',
      align: 'center',
      render: (b) => (
        <input
          type="radio"
          name="backup-to-restore"
          checked={chosen === b.path}
          onChange={() => onChoose(b.path)}
          aria-label={`Choose ${b.name}`}
          className="accent-gold-500"
        />
      ),
    },
    { key: 'name', header: 'Name', render: (b) => <span className="font-mono text-xs break-all">{b.name}</span> },
    { key: 'createdAt', header: 'Date', render: (b) => <span className="whitespace-nowrap">{backupMoment(b.createdAt)}</span> },
    { key: 'size', header: 'Size', align: 'right', render: (b) => <span className="whitespace-nowrap">{b.size}</span> },
  ];
  return (
    <Table
      caption={TEXT.listHeading}
      columns={columns}
      rows={backups}
      rowKey={(b) => b.path}
      empty={drive ? TEXT.listEmpty : TEXT.listNoDrive}
    />
  );
}
