import { useEffect, useId, useMemo, useRef, useState, type FormEvent } from 'react';
import { Button } from '../../components/Button';
import { Dialog } from '../../components/Dialog';
import { SelectField, TextField } from '../../components/Field';
import { showMessage } from '../../components/MessageBox';
import {
  checkCustomerForm,
  CUSTOMER_TYPES,
  customerValues,
  formFromCustomer,
  newCustomerForm,
  type CustomerForm,
} from '../../lib/customerChecks';
import { createLatest, SUPERSEDED } from '../../lib/customerLookup';
import { toCustomer, type Customer } from '../../lib/customers';
import { searchText } from '../../lib/customerSearch';
import { localDate } from '../../lib/dates';
import { GST_STATES } from '../../lib/gstStates';
import { customerStore } from '../../stores/customerStore';
import { T } from './texts';

export interface AddCustomerModalProps {
  open: boolean;
  onClose: () => void;
  /** A new customer's name to start with (what was typed in the customer field). */
  initialName?: string;
  /** The customer to edit; a new one when absent. */
  customer?: Customer | null;
  /** Receives the saved customer as the reloaded list holds it. */
  onSuccess?: (customer: Customer) => void;
}

const REFERRER_SUGGESTIONS = 20;

/** The one dialog that creates and edits customers, here and on the billing desk. */
export function AddCustomerModal({ open, onClose, initialName = '', customer, onSuccess }: AddCustomerModalProps) {
  const [form, setForm] = useState<CustomerForm>(() => newCustomerForm(initialName));
  const [saving, setSaving] = useState(false);
  const nameRef = useRef<HTMLInputElement>(null);
  const formId = useId();
  const referrerListId = useId();

  useEffect(() => {
    if (!open) return;
    setForm(customer ? formFromCustomer(customer) : newCustomerForm(initialName));
    setSaving(false);
  }, [open, customer, initialName]);

  const set = <K extends keyof CustomerForm>(key: K) => (value: CustomerForm[K]) => setForm((f) => ({ ...f, [key]: value }));

  const typeOptions = useMemo(() => {
    // A loyalty tier set by a bill save stays selectable, so editing does not silently drop it.
    const types = CUSTOMER_TYPES.includes(form.customerType) || !form.customerType ? CUSTOMER_TYPES : [...CUSTOMER_TYPES, form.customerType];
    return types.map((t) => ({ value: t, label: t }));
  }, [form.customerType]);

  const stateOptions = useMemo(
    () => [{ value: '', label: T.chooseState }, ...GST_STATES.map((s) => ({ value: s.name, label: `${s.code} · ${s.name}` }))],
    [],
  );
  const storedStateUnknown = form.state !== '' && !GST_STATES.some((s) => s.name === form.state);

  // Names offered as the referrer is typed, asked of the back end like the customer field does.
  const [referrers, setReferrers] = useState<string[]>([]);
  const referrerAsk = useMemo(() => createLatest(), []);
  const referrerWords = open ? searchText(form.referredBy) : '';
  useEffect(() => {
    if (referrerWords === '') {
      referrerAsk.forget();
      setReferrers([]);
      return;
    }
    void referrerAsk.ask(() => customerStore.search(referrerWords, REFERRER_SUGGESTIONS * 2)).then(
      (found) => found !== SUPERSEDED && setReferrers([...new Set(found.map((c) => c.name))].slice(0, REFERRER_SUGGESTIONS)),
      () => setReferrers([]),
    );
  }, [referrerWords, referrerAsk]);

  const save = async (e?: FormEvent) => {
    e?.preventDefault();
    if (saving) return;
    // The checks of the form alone first; then the customers who already hold its phone, PAN or
    // GSTIN, asked of the back end.
    let problem = checkCustomerForm(form, [], customer?.id);
    if (!problem) {
      setSaving(true);
      try {
        problem = checkCustomerForm(form, await customerStore.sameKeys(customerValues(form), customer?.id), customer?.id);
      } catch (e) {
        problem = `${customer ? T.updateFailed : T.createFailed}\n${e instanceof Error ? e.message : String(e)}`;
      }
      setSaving(false);
    }
    if (problem) {
      await showMessage(problem);
      return;
    }
    setSaving(true);
    const values = customerValues(form);
    const failed = async (text: string) => {
      const reason = customerStore.get().error;
      setSaving(false);
      await showMessage(reason ? `${text}\n${reason}` : text);
    };
    if (customer) {
      if (!(await customerStore.editCustomer(customer.id, values))) return failed(T.updateFailed);
      setSaving(false);
      onSuccess?.(customerStore.find(customer.id) ?? { ...customer, ...values, customer_type: values.tier });
    } else {
      const id = await customerStore.addCustomer(values);
      if (!id) return failed(T.createFailed);
      setSaving(false);
      onSuccess?.(customerStore.find(id) ?? toCustomer({ id, ...values, loyalty_points: 0 }));
    }
    onClose();
  };

  return (
    <Dialog
      open={open}
      title={customer ? T.editTitle : T.createTitle}
      onClose={() => {
        if (!saving) onClose();
      }}
      initialFocus={nameRef}
      width="max-w-2xl"
      footer={
        <>
          <Button onClick={onClose} disabled={saving}>
            {T.cancel}
          </Button>
          <Button variant="primary" type="submit" form={formId} disabled={saving}>
            {saving ? T.saving : customer ? T.update : T.save}
          </Button>
        </>
      }
    >
      {/* Enter in a field submits through the footer's save button, which belongs to this form. */}
      <form id={formId} onSubmit={(e) => void save(e)} noValidate className="-mx-5 -my-4 max-h-[68vh] overflow-y-auto px-5 py-4">
        <div className="grid grid-cols-1 items-end gap-4 sm:grid-cols-2">
          <TextField
            ref={nameRef}
            label="Full Name"
            note={<span className="text-red-500">*</span>}
            aria-required="true"
            value={form.name}
            onChange={set('name')}
            autoComplete="off"
          />
          <TextField
            label="Phone"
            note={T.optional}
            value={form.phone}
            onChange={set('phone')}
            inputMode="tel"
            maxLength={15}
            autoComplete="off"
          />
          <TextField label="Email" value={form.email} onChange={set('email')} inputMode="email" autoComplete="off" />
          <SelectField label="Customer Type" value={form.customerType} onChange={set('customerType')} options={typeOptions} />
          <div className="flex flex-col gap-1.5 sm:col-span-2">
            <label htmlFor={`${formId}-address`} className="text-sm font-medium text-slate-700">
              Address
            </label>
            <textarea
              id={`${formId}-address`}
              rows={2}
              value={form.address}
              onChange={(e) => set('address')(e.target.value)}
              className="resize-none rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm text-ink placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none"
            />
          </div>
          <TextField label="City" value={form.city} onChange={set('city')} autoComplete="off" />
          <SelectField
            label="State"
            value={form.state}
            onChange={set('state')}
            options={storedStateUnknown ? [...stateOptions, { value: form.state, label: form.state }] : stateOptions}
          />
          <TextField label="Date of birth" type="date" value={form.dob} onChange={set('dob')} max={localDate()} />
          <TextField
            label="PAN Number"
            note={T.panNote}
            value={form.pan}
            onChange={(v) => set('pan')(v.toUpperCase())}
            maxLength={10}
            autoComplete="off"
          />
          <TextField
            label="GSTIN"
            note={T.gstinNote}
            value={form.gstin}
            onChange={(v) => set('gstin')(v.toUpperCase())}
            maxLength={15}
            placeholder={T.gstinPlaceholder}
            autoComplete="off"
          />
          <TextField
            label="Referred By"
            note={T.optional}
            value={form.referredBy}
            onChange={set('referredBy')}
            placeholder={T.referrerPlaceholder}
            list={referrerListId}
            autoComplete="off"
          />
          <datalist id={referrerListId}>
            {referrers.map((name) => (
              <option key={name} value={name} />
            ))}
          </datalist>
        </div>
      </form>
    </Dialog>
  );
}
