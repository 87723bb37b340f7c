import { Printer } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { Button } from '../../components/Button';
import { TextField } from '../../components/Field';
import { FormDialog } from '../../components/FormDialog';
import { formatMoney } from '../../lib/format';
import { checkCost, stageOf, STAGES, type RepairRow, type Stage } from './repairs';
import { updateRepairStatus } from './repairsData';
import { T } from './texts';

export interface StatusDialogProps {
  ticket: RepairRow | null;
  onClose: () => void;
  onMoved: (ticket: RepairRow, stage: Stage) => void;
  onReceipt: (ticket: RepairRow) => void;
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Moves a ticket to another stage; delivery takes the final cost. */
export function StatusDialog({ ticket, onClose, onMoved, onReceipt }: StatusDialogProps) {
  const [stage, setStage] = useState<string>('received');
  const [cost, setCost] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const groupId = useId();

  useEffect(() => {
    if (!ticket) return;
    setStage(stageOf(ticket.status));
    setCost(String(Number(ticket.estimated_cost) || 0));
    setError(null);
  }, [ticket]);

  const current = ticket ? stageOf(ticket.status) : '';
  const delivering = stage === 'delivered';

  const submit = async () => {
    if (!ticket || busy || stage === current) return;
    let actual = 0;
    if (delivering) {
      const checked = checkCost(cost, T.finalCost, true);
      if ('error' in checked) return setError(checked.error);
      actual = checked.value;
    }
    setError(null);
    setBusy(true);
    try {
      await updateRepairStatus(ticket.id, stage as Stage, actual);
      onMoved(ticket, stage as Stage);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const fact = (label: string, value: string) => (
    <div className="flex gap-2">
      <dt className="w-20 shrink-0 text-slate-500">{label}</dt>
      <dd className="font-medium text-ink">{value}</dd>
    </div>
  );

  return (
    <FormDialog
      open={ticket !== null}
      title={T.statusTitle}
      onClose={onClose}
      width="max-w-lg"
      onSubmit={submit}
      submitLabel={T.updateStatus}
      busyLabel={T.updating}
      busy={busy}
      submitDisabled={stage === current}
      error={error}
      footerStart={
        <Button className="mr-auto" onClick={() => ticket && onReceipt(ticket)} disabled={busy}>
          <Printer size={15} aria-hidden />
          {T.printReceipt}
        </Button>
      }
    >
      {ticket && (
        <>
          <dl className="flex flex-col gap-1 rounded-lg bg-slate-50 px-3 py-2.5">
            {fact(T.receiptLabel, ticket.receipt_number)}
            {fact(T.customerLabel, ticket.customer_name?.trim() || T.unknown)}
            {fact(T.itemLabel, ticket.item_description?.trim() || '—')}
          </dl>
          <fieldset className="flex flex-col gap-1.5" aria-labelledby={groupId}>
            <legend id={groupId} className="mb-1 text-sm font-medium text-slate-700">
              {T.newStatus}
            </legend>
            {STAGES.map((s) => (
              <label
                key={s.value}
                className={`flex cursor-pointer items-center gap-2.5 rounded-lg border px-3 py-2 text-sm focus-within:ring-2 focus-within:ring-gold-200 ${
                  stage === s.value ? 'border-gold-400 bg-gold-50 text-gold-900' : 'border-slate-200 hover:bg-slate-50'
                }`}
              >
                <input
                  type="radio"
                  name="repair-stage"
                  value={s.value}
                  checked={stage === s.value}
                  onChange={() => setStage(s.value)}
                  className="accent-gold-600"
                />
                {s.option}
              </label>
            ))}
          </fieldset>
          {delivering && (
            <TextField
              label={`${T.finalCost} *`}
              value={cost}
              onChange={setCost}
              accept="decimal"
              hint={T.estimateWas(formatMoney(Number(ticket.estimated_cost) || 0))}
            />
          )}
        </>
      )}
    </FormDialog>
  );
}
