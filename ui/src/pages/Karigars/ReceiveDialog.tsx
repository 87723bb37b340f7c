import { AlertTriangle } from 'lucide-react';
import { useEffect, useState } from 'react';
import { TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { formatIndian, formatWeight, toNumber } from '../../lib/format';
import { amountError, receiptPreview } from './jobLogic';
import { receiveJob, type PendingJob, type ReceiptAnswer } from './karigarData';
import { T } from './texts';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The finished work back from the karigar: what it weighs, the wastage that leaves, the labour charge. */
export function ReceiveDialog({ job, onClose, onReceived }: { job: PendingJob | null; onClose: () => void; onReceived: (answer: ReceiptAnswer) => void }) {
  const [received, setReceived] = useState('');
  const [labour, setLabour] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    setReceived('');
    setLabour('');
    setError(null);
  }, [job]);

  const preview = receiptPreview(job?.metal_issued_weight, received);

  const submit = async () => {
    if (busy || !job || preview.overIssued) return;
    const weightError = amountError(received, T.receivedWeight, { required: true });
    if (weightError) return setError(weightError);
    const labourError = amountError(labour, T.labourCharge);
    if (labourError) return setError(labourError);
    setError(null);
    setBusy(true);
    try {
      onReceived(await receiveJob(job.id, Number(received.trim()), toNumber(labour)));
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const line = (label: string, value: string) => (
    <p>
      <span className="text-slate-500">{label}</span> <span className="font-medium text-ink">{value}</span>
    </p>
  );

  return (
    <FormDialog
      open={job !== null}
      title={T.receiveTitle}
      onClose={onClose}
      onSubmit={submit}
      submitLabel={T.confirmReceipt}
      busyLabel={T.processing}
      busy={busy}
      submitDisabled={preview.overIssued}
      error={error}
    >
      {job && (
        <>
          <div className="space-y-1 rounded-lg border border-slate-200 bg-slate-50 px-3 py-2.5">
            {line(T.karigarLabel, job.karigar_name || T.unknown)}
            {line(T.descriptionLabel, job.description ?? '')}
            {line(T.issuedWeight, `${formatWeight(toNumber(job.metal_issued_weight))} (${job.metal_issued_purity ?? ''})`)}
          </div>
          <TextField label={`${T.receivedWeight} *`} value={received} onChange={setReceived} accept="decimal" placeholder="0.000" autoComplete="off" />
          {preview.wastage !== null && (
            <div
              data-testid="calculated-wastage"
              className={`rounded-lg border px-3 py-2 ${preview.overIssued ? 'border-red-300 bg-red-50' : 'border-gold-200 bg-gold-50'}`}
            >
              <p className="text-xs font-medium tracking-wide text-slate-500 uppercase">{T.calculatedWastage}</p>
              <p className={`text-lg font-semibold tabular-nums ${preview.overIssued ? 'text-red-700' : 'text-gold-800'}`}>
                {formatIndian(preview.wastage, 3)} g
              </p>
              {preview.overIssued && (
                <p role="alert" className="mt-1 flex items-start gap-1.5 text-sm text-red-700">
                  <AlertTriangle size={15} aria-hidden className="mt-0.5 shrink-0" />
                  {T.overIssued}
                </p>
              )}
            </div>
          )}
          <TextField label={T.labourCharge} value={labour} onChange={setLabour} accept="decimal" placeholder="0.00" autoComplete="off" />
        </>
      )}
    </FormDialog>
  );
}
