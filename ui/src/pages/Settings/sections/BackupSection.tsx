import { useCallback, useEffect, useRef, useState } from 'react';
import { listen } from '../../../host';
import { useStore } from '../../../lib/store';
import { sessionStore } from '../../../shell/sessionStore';
import { SettingsCard } from '../controls';
import { BackupForm } from '../backup/BackupForm';
import { BackupList } from '../backup/BackupList';
import { DriveLine, type DriveView } from '../backup/DriveLine';
import { fetchDriveStatus, type DriveStatus } from '../backup/driveStatus';
import { RestoreHelp } from '../backup/RestoreHelp';
import { TEXT } from '../backup/texts';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Backs up to the marked USB drive, lists the backups on it and says how to restore one. */
export default function BackupSection() {
  const [status, setStatus] = useState<DriveStatus | null>(null);
  const [view, setView] = useState<DriveView>({ state: 'loading' });
  const [chosen, setChosen] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const asked = useRef(0);
  useStore(sessionStore);
  const mayBackUp = sessionStore.hasPermission('settings', 'edit');

  // After a backup the newest file is the one just made: it becomes the chosen one.
  const load = useCallback(async (chooseNewest = false) => {
    const ask = ++asked.current;
    setChecking(true);
    try {
      const next = await fetchDriveStatus();
      if (ask !== asked.current) return;
      setStatus(next);
      setView({ state: 'ready', drive: next.drive });
      setChosen((was) =>
        !chooseNewest && was && next.backups.some((b) => b.path === was) ? was : (next.backups[0]?.path ?? null),
      );
    } catch (e) {
      if (ask !== asked.current) return;
      setView({ state: 'error', text: errorText(e) });
    } finally {
      if (ask === asked.current) setChecking(false);
    }
  }, []);

  useEffect(() => {
    void load();
    const stop = listen('usb-detected', () => void load());
    return () => {
      stop();
      asked.current++;
    };
  }, [load]);

  const backups = view.state === 'ready' ? (status?.backups ?? []) : [];
  const drive = view.state === 'ready' ? view.drive : null;
  const chosenBackup = backups.find((b) => b.path === chosen) ?? null;

  return (
    <div className="flex flex-col gap-5">
      <SettingsCard title={TEXT.heading} description={TEXT.intro}>
        <DriveLine view={view} checking={checking} onCheck={() => void load()} />
        {mayBackUp ? (
          <BackupForm onFinished={(saved) => void load(saved)} />
        ) : (
          <p className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2 text-sm text-slate-600">{TEXT.notAllowed}</p>
        )}
      </SettingsCard>
      <SettingsCard title={TEXT.listHeading}>
        <BackupList drive={drive} backups={backups} chosen={chosen} onChoose={setChosen} />
      </SettingsCard>
      {mayBackUp && (
        <SettingsCard title={TEXT.restoreHeading} description={TEXT.restoreIntro}>
          <RestoreHelp backup={chosenBackup} program={status?.program ?? ''} dataDir={status?.dataDir ?? ''} />
        </SettingsCard>
      )}
    </div>
  );
}
