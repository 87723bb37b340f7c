import { Check, Copy } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../../components/Button';
import { notify } from '../../../lib/notify';
import { copyText } from './copyText';
import type { BackupFile } from './driveStatus';
import { restoreCommand } from './restoreCommand';
import { backupMoment, TEXT } from './texts';

/** How to put the chosen backup back: the program must be closed, so the terminal does it. */
export function RestoreHelp({ backup, program, dataDir }: { backup: BackupFile | null; program: string; dataDir: string }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  useEffect(() => setCopied(false), [backup?.path]);

  if (!backup) return <p className="text-sm text-slate-500">{TEXT.restoreChoose}</p>;
  const command = restoreCommand({ program, file: backup.path, dataDir });

  const copy = async () => {
    if (await copyText(command)) {
      setCopied(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 2000);
    } else {
      notify.error(TEXT.copyFailed);
    }
  };

  return (
    <div className="flex flex-col gap-3 text-sm text-slate-700">
      <p>
        To restore <span className="font-medium text-ink">{backup.name}</span>{' '}
        <span className="text-slate-500">({backupMoment(backup.createdAt)})</span>:
      </p>
      <ol className="ml-5 list-decimal space-y-2">
        <li>Close Orvenil.</li>
        <li>
          Open a terminal and run:
          <div className="mt-2 flex items-start gap-2">
            <pre
              aria-label="Restore command"
              className="min-w-0 flex-1 rounded-lg bg-slate-900 px-3 py-2.5 font-mono text-xs leading-relaxed whitespace-pre-wrap text-slate-100 [overflow-wrap:anywhere]"
            >
              {command}
            </pre>
            <Button onClick={() => void copy()} className="shrink-0 px-3 py-1.5" aria-label={copied ? TEXT.copied : 'Copy the restore command'}>
              {copied ? <Check size={16} className="text-emerald-600" aria-hidden /> : <Copy size={16} aria-hidden />}
              {copied ? TEXT.copied : TEXT.copy}
            </Button>
          </div>
        </li>
        <li>Type the backup password when it is asked for.</li>
        <li>Start Orvenil again and sign in.</li>
      </ol>
      <p className="text-xs text-slate-500">{TEXT.restoreKept}</p>
    </div>
  );
}
