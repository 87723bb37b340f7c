import { AlertTriangle, Ban } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Button } from '../../components/Button';
import { DayField } from '../../components/DayField';
import { Dialog } from '../../components/Dialog';
import { SelectField, TextField } from '../../components/Field';
import type { Customer } from '../../lib/customers';
import { localDate, localTimestamp } from '../../lib/dates';
import { formatIndian } from '../../lib/format';
import { SellerSearch } from './SellerSearch';
import { T } from './texts';
import { freshForm, PURITIES, purityForMetal, standaloneFigures, standaloneProblem, standaloneWarnings, urdData, type Metal, type Payout, type StandaloneForm } from './urd';
import { savePurchase } from './urdData';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** Buying old metal over the counter from a saved customer, paid in cash or by bank transfer. */
export function StandaloneDialog({ open, onClose, onSaved }: { open: boolean; onClose: () => void; onSaved: (urdNumber: string) => void }) {
  const [form, setForm] = useState<StandaloneForm>(() => freshForm(localDate()));
  const [seller, setSeller] = useState<Customer | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!open) return;
    setForm(freshForm(localDate()));
    setSeller(null);
    setError(null);
    setBusy(false);
  }, [open]);

  const set = <K extends keyof StandaloneForm>(key: K, value: StandaloneForm[K]) => setForm((f) => ({ ...f, [key]: value }));
  const figures = standaloneFigures(form);
  const warnings = standaloneWarnings(form.payout, figures.amount, seller?.pan_number);

  const submit = async () => {
    if (busy || warnings.cashBan) return;
    const problem = standaloneProblem(form, seller !== null);
    if (problem) return setError(problem);
    setError(null);
    setBusy(true);
    try {
      const saved = await savePurchase(urdData(form, seller!.id, localTimestamp()));
      onSaved(saved.urdNumber);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  // The number fields never take e, E, + or - (the decimal field keeps digits and one point).
  const numberKeys = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (['e', 'E', '+', '-'].includes(e.key)) e.preventDefault();
  };

  return (
    <Dialog
      open={open}
      title={T.dialogTitle}
      onClose={() => !busy && onClose()}
      width="max-w-2xl"
      footer={
        <>
          <Button onClick={onClose} disabled={busy}>
            {T.cancel}
          </Button>
          <Button variant="primary" onClick={() => void submit()} disabled={busy || warnings.cashBan}>
            {busy ? T.saving : T.save}
          </Button>
        </>
      }
    >
      <form
        className="flex flex-col gap-3"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        <SellerSearch value={seller} onChange={setSeller} />
        <div className="grid grid-cols-3 gap-3">
          <DayField label={T.date} value={form.date} onChange={(v) => set('date', v)} className="w-full" />
          <TextField
            className="col-span-2"
            label={T.description}
            value={form.description}
            onChange={(v) => set('description', v)}
            placeholder={T.descriptionPlaceholder}
          />
          <SelectField
            label={T.metal}
            value={form.metal}
            onChange={(v) => setForm((f) => ({ ...f, metal: v as Metal, purity: purityForMetal(v as Metal) }))}
            options={[
              { value: 'Gold', label: 'Gold' },
              { value: 'Silver', label: 'Silver' },
            ]}
          />
          <SelectField label={T.purity} value={form.purity} onChange={(v) => set('purity', v)} options={PURITIES[form.metal]} />
          <SelectField
            label={T.payout}
            value={form.payout}
            onChange={(v) => set('payout', v as Payout)}
            options={[
              { value: 'cash', label: T.cash },
              { value: 'bank', label: T.bank },
            ]}
          />
          <TextField label={T.weight} value={form.weight} onChange={(v) => set('weight', v)} accept="decimal" onKeyDown={numberKeys} />
          <TextField label={T.rate} value={form.rate} onChange={(v) => set('rate', v)} accept="decimal" onKeyDown={numberKeys} />
          <TextField label={T.loss} value={form.loss} onChange={(v) => set('loss', v)} accept="decimal" onKeyDown={numberKeys} />
        </div>
        <div className="grid grid-cols-2 gap-3 rounded-lg border border-gold-200 bg-gold-50/50 px-4 py-2.5" aria-live="polite">
          <div>
            <p className="text-xs font-medium text-slate-500">{T.netAfterLoss}</p>
            <p className="text-lg font-semibold text-ink tabular-nums" data-testid="urd-net">{`${formatIndian(figures.net, 3)} g`}</p>
          </div>
          <div className="text-right">
            <p className="text-xs font-medium text-slate-500">{T.amountToPay}</p>
            <p className="text-lg font-semibold text-gold-800 tabular-nums" data-testid="urd-amount">{`₹${formatIndian(figures.amount, 2)}`}</p>
          </div>
        </div>
        {warnings.texts.map((text) => (
          <p
            key={text}
            role={text === T.warnCashBan ? 'alert' : 'status'}
            className={`flex items-start gap-2 rounded-lg border px-3 py-2 text-sm ${
              text === T.warnCashBan ? 'border-red-300 bg-red-50 text-red-800' : 'border-amber-300 bg-amber-50 text-amber-800'
            }`}
          >
            {text === T.warnCashBan ? <Ban size={16} aria-hidden className="mt-0.5 shrink-0" /> : <AlertTriangle size={16} aria-hidden className="mt-0.5 shrink-0" />}
            {text}
          </p>
        ))}
        {error && (
          <p role="alert" className="text-sm text-red-600" data-testid="urd-dialog-error">
            {error}
          </p>
        )}
        <button type="submit" hidden aria-hidden tabIndex={-1} />
      </form>
    </Dialog>
  );
}
