import { useEffect, useState } from 'react';
import { DayField } from '../../components/DayField';
import { SelectField, TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { parseDayText } from '../../lib/customerHistory';
import { displayDate } from '../../lib/dates';
import { formatWeight } from '../../lib/format';
import { JOB_PURITIES, type JobPurity } from '../../lib/reports/builders/jobWork';
import { amountError, defaultReturnDay, issueMoment } from './jobLogic';
import { activeKarigars, issueMetal, type KarigarRow } from './karigarData';
import { T } from './texts';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

type Choice = Pick<KarigarRow, 'id' | 'name' | 'specialization'>;

/** Metal out to an active karigar as a new job. */
export function IssueMetalDialog({ open, onClose, onIssued }: { open: boolean; onClose: () => void; onIssued: (text: string) => void }) {
  const [karigars, setKarigars] = useState<Choice[] | null>(null);
  const [karigarId, setKarigarId] = useState('');
  const [description, setDescription] = useState('');
  const [weight, setWeight] = useState('');
  const [purity, setPurity] = useState<JobPurity>('24K');
  const [returnDay, setReturnDay] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!open) return;
    setKarigarId('');
    setDescription('');
    setWeight('');
    setPurity('24K');
    setReturnDay(displayDate(defaultReturnDay()));
    setError(null);
    setKarigars(null);
    let live = true;
    activeKarigars().then(
      (rows) => live && setKarigars(rows),
      (e: unknown) => live && setError(errorText(e)),
    );
    return () => {
      live = false;
    };
  }, [open]);

  const submit = async () => {
    if (busy) return;
    const chosen = karigars?.find((k) => k.id === karigarId);
    if (!chosen) return setError(T.pleaseSelect);
    if (!description.trim()) return setError(T.describeJob);
    const weightError = amountError(weight, T.metalIssued, { positive: true });
    if (weightError) return setError(weightError);
    const back = returnDay.trim() === '' ? '' : parseDayText(returnDay);
    if (back === null) return setError(T.badReturnDay);
    setError(null);
    setBusy(true);
    try {
      const id = await issueMetal({ karigarId: chosen.id, description: description.trim(), weight: weight.trim(), purity, issuedAt: issueMoment(), expectedReturn: back });
      if (id) onIssued(T.issued(formatWeight(Number(weight)), chosen.name));
      else setError(T.notIssued);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const options = [
    { value: '', label: T.selectKarigarOption },
    ...(karigars ?? []).map((k) => ({ value: k.id, label: T.karigarOption(k.name, k.specialization ?? '') })),
  ];

  return (
    <FormDialog
      open={open}
      title={T.issueTitle}
      onClose={onClose}
      onSubmit={submit}
      submitLabel={T.issueMetal}
      busyLabel={T.issuing}
      busy={busy}
      submitDisabled={karigars === null}
      error={error}
    >
      <SelectField label={`${T.selectKarigar} *`} value={karigarId} onChange={setKarigarId} options={options} disabled={karigars === null} />
      {karigars !== null && karigars.length === 0 && <p className="-mt-2 text-xs text-slate-500">{T.noActive}</p>}
      <TextField label={`${T.jobDescription} *`} value={description} onChange={setDescription} placeholder={T.jobPlaceholder} autoComplete="off" />
      <div className="grid grid-cols-2 gap-4">
        <TextField label={`${T.metalIssued} *`} value={weight} onChange={setWeight} accept="decimal" placeholder="0.000" autoComplete="off" />
        <SelectField
          label={T.purity}
          value={purity}
          onChange={(v) => setPurity(v as JobPurity)}
          options={JOB_PURITIES.map((p) => ({ value: p.value, label: p.label }))}
        />
      </div>
      <DayField label={T.expectedReturn} value={returnDay} onChange={setReturnDay} className="w-44" />
    </FormDialog>
  );
}
