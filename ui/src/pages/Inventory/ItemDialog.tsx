import { Camera, ImageMinus, RefreshCw, Upload } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../components/Button';
import { CameraView } from '../../components/CameraView';
import { Dialog } from '../../components/Dialog';
import { SelectField, TextField } from '../../components/Field';
import { host } from '../../host';
import { HUID_LENGTH } from '../../lib/huid';
import { notify } from '../../lib/notify';
import { pictureFromFile } from '../../lib/photos';
import { SILVER_PURITIES, isSilver } from '../../lib/purity';
import { useStore } from '../../lib/store';
import { inventoryStore } from '../../stores/inventoryStore';
import {
  CATEGORIES,
  DIALOG_GOLD_PURITIES,
  categoryPrefix,
  barcodeOfSku,
  fallbackSku,
  formOfItem,
  formProblems,
  netOf,
  newItemForm,
  openingFallbackSku,
  purityForCategory,
  recordOfForm,
  type FormProblems,
  type ItemForm,
} from './itemForm';
import type { StockRow } from './stockList';

/** Which piece the dialog edits: none for a new piece; `intoStock` takes an unregistered piece into stock. */
export type ItemDialogTarget = { item: StockRow | null; intoStock?: boolean };

const options = (list: readonly string[]) => list.map((v) => ({ value: v, label: v }));
const photoAddress = (path: string) => host().photoUrl(path.replace(/^photos\//, ''));
const year = () => new Date().getFullYear();

/** "Add New Inventory Item" / "Edit Item": one piece with its photo. */
export function ItemDialog({ target, onClose }: { target: ItemDialogTarget | null; onClose: () => void }) {
  if (!target) return null;
  return <ItemDialogBody key={target.item?.id ?? 'new'} target={target} onClose={onClose} />;
}

function ItemDialogBody({ target, onClose }: { target: ItemDialogTarget; onClose: () => void }) {
  const editing = target.item;
  const [form, setForm] = useState<ItemForm>(() => (editing ? formOfItem(editing, target.intoStock) : newItemForm()));
  const [problems, setProblems] = useState<FormProblems>({});
  const [picture, setPicture] = useState<string | null>(null);
  const [camera, setCamera] = useState(false);
  const [saving, setSaving] = useState(false);
  const { subcategories } = useStore(inventoryStore.state);
  const body = useRef<HTMLDivElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const first = useRef<HTMLInputElement>(null);
  const skuAsk = useRef(0);

  const set = (patch: Partial<ItemForm>) => setForm((f) => ({ ...f, ...patch }));

  // A new piece's SKU comes from the category's series; the barcode is the SKU's letters and digits.
  const askSku = async (category: string, opening: boolean, quiet = false) => {
    const mine = ++skuAsk.current;
    const prefix = categoryPrefix(category);
    try {
      const sku = await inventoryStore.generateSku(prefix);
      if (mine === skuAsk.current) set({ sku, barcode: barcodeOfSku(sku) });
    } catch (error) {
      if (quiet) return console.error('Could not make an SKU', error);
      if (mine === skuAsk.current) set(opening ? openingFallbackSku(prefix, year()) : fallbackSku(prefix, year()));
    }
  };

  useEffect(() => {
    if (!editing) void askSku('Gold', true);
    // Only when the dialog opens.
  }, []);

  const changeCategory = (category: string) => {
    setForm((f) => ({ ...f, category, purity: purityForCategory(category, f.purity), touched: true }));
    if (!editing) void askSku(category, false);
  };

  const purities = isSilver(form.category) ? SILVER_PURITIES : DIALOG_GOLD_PURITIES;
  const purityChoices = purities.includes(form.purity as never) || !form.purity ? options(purities) : [...options(purities), { value: form.purity, label: form.purity }];
  const subChoices = subcategories.some((s) => s === form.subcategory) || !form.subcategory ? subcategories : [...subcategories, form.subcategory];

  const choosePicture = async (file: File | undefined) => {
    if (!file) return;
    try {
      setPicture(await pictureFromFile(file, 1024, 'image/webp', 0.7));
    } catch (error) {
      notify.error(error instanceof Error ? error.message : String(error));
    } finally {
      if (fileInput.current) fileInput.current.value = '';
    }
  };

  const save = async () => {
    const found = formProblems(form);
    setProblems(found);
    if (Object.keys(found).length > 0) {
      body.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
      return;
    }
    setSaving(true);
    try {
      // A tag belongs to one piece only.
      const tag = await inventoryStore.findByTag(form.barcode.trim().toUpperCase());
      if ('found' in tag && tag.found && tag.found.id !== editing?.id) {
        setProblems({ barcode: `This tag is already used by ${tag.found.name ?? ''} (${tag.found.sku ?? ''}).` });
        return;
      }
      const id = editing?.id ?? inventoryStore.newItemId();
      let photoPath = form.photoPath;
      if (picture) photoPath = (await inventoryStore.uploadItemPhoto(id, picture)) ?? photoPath;
      const record = recordOfForm({ ...form, photoPath });
      const ok = editing ? await inventoryStore.editItem(id, record) : (await inventoryStore.addItem(record, id)) !== false;
      if (ok) {
        notify.success(editing ? `${record.name} saved` : `${record.name} added to stock`);
        onClose();
      }
    } finally {
      setSaving(false);
    }
  };

  // Enter moves to the next field; on the last one it saves.
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const el = e.target as HTMLElement;
    if (e.key !== 'Enter' || e.shiftKey || camera || !(el instanceof HTMLInputElement || el instanceof HTMLSelectElement)) return;
    if (el.type === 'file') return;
    e.preventDefault();
    const fields = [...(body.current?.querySelectorAll<HTMLElement>('[data-field], [data-select-field] select') ?? [])].filter((f) => !(f as HTMLInputElement).disabled && !(f as HTMLInputElement).readOnly);
    const at = fields.indexOf(el);
    if (at >= 0 && at < fields.length - 1) fields[at + 1]!.focus();
    else void save();
  };

  const title = editing ? 'Edit Item' : 'Add New Inventory Item';
  const lead = editing ? 'Modify the details below to update the item.' : 'Enter the details below to add a new piece to your stock.';
  const shown = picture ?? (form.photoPath ? photoAddress(form.photoPath) : null);

  return (
    <Dialog
      open
      title={title}
      onClose={onClose}
      width="max-w-3xl"
      initialFocus={first}
      footer={
        <>
          <Button onClick={onClose}>Cancel</Button>
          <Button variant="primary" onClick={() => void save()} disabled={saving}>
            {saving ? 'Saving...' : editing ? 'Save Changes' : 'Save Item'}
          </Button>
        </>
      }
    >
      <div ref={body} onKeyDown={onKeyDown} className="space-y-4">
        <p className="-mt-1 text-sm text-slate-500">{lead}</p>
        <div className="grid grid-cols-[200px_1fr] gap-5">
          <div className="space-y-2">
            {camera ? (
              <CameraView
                maxSide={1024}
                type="image/webp"
                quality={0.7}
                onCapture={(p) => {
                  setPicture(p);
                  setCamera(false);
                }}
                onClose={() => setCamera(false)}
                onError={(text) => notify.error(text)}
              />
            ) : (
              <div className="grid aspect-square place-items-center overflow-hidden rounded-xl border border-dashed border-slate-300 bg-slate-50">
                {shown ? (
                  <img src={shown} alt={`Photo of ${form.name || 'the item'}`} className="h-full w-full object-cover" />
                ) : (
                  <span className="px-4 text-center text-xs text-slate-400">No photo yet</span>
                )}
              </div>
            )}
            <input ref={fileInput} type="file" accept="image/*" className="hidden" aria-label="Photo file" onChange={(e) => void choosePicture(e.target.files?.[0])} />
            {!camera && (
              <div className="flex gap-2">
                <Button className="flex-1 px-2!" onClick={() => fileInput.current?.click()}>
                  <Upload size={15} aria-hidden /> Upload
                </Button>
                <Button className="flex-1 px-2!" onClick={() => setCamera(true)}>
                  <Camera size={15} aria-hidden /> Camera
                </Button>
              </div>
            )}
            {picture && (
              <Button variant="ghost" className="w-full" onClick={() => setPicture(null)}>
                <ImageMinus size={15} aria-hidden /> Remove Photo
              </Button>
            )}
            {!picture && form.photoPath && (
              <Button variant="ghost" className="w-full" onClick={() => set({ photoPath: null })}>
                <ImageMinus size={15} aria-hidden /> Remove Saved Photo
              </Button>
            )}
          </div>

          <div className="grid grid-cols-2 gap-x-4 gap-y-3">
            <TextField
              ref={first}
              data-field
              label="HUID"
              note="Hallmark Unique Identification"
              placeholder="e.g. AB1234"
              maxLength={HUID_LENGTH}
              value={form.huid}
              error={problems.huid}
              onChange={(huid) => set({ huid: huid.toUpperCase() })}
            />
            <div className="flex items-end gap-2">
              <TextField data-field label="SKU" className="min-w-0 flex-1" value={form.sku} onChange={(sku) => set({ sku })} />
              {!editing && (
                <Button className="mb-px px-2.5!" title="Generate" aria-label="Generate" onClick={() => void askSku(form.category, false, true)}>
                  <RefreshCw size={15} aria-hidden />
                </Button>
              )}
            </div>
            <TextField data-field label="Barcode / Tag No. *" value={form.barcode} error={problems.barcode} onChange={(barcode) => set({ barcode })} />
            <TextField
              data-field
              label="Item Name *"
              placeholder="e.g. 22K Gold Antique Necklace"
              value={form.name}
              error={problems.name}
              onChange={(name) => set({ name })}
            />
            <SelectFieldEnter label="Category" value={form.category} options={options(CATEGORIES)} onChange={changeCategory} />
            <SelectFieldEnter label="Sub-category" value={form.subcategory} options={options(subChoices)} onChange={(subcategory) => set({ subcategory })} />
            <SelectFieldEnter label="Purity" value={form.purity} options={purityChoices} onChange={(purity) => set({ purity, touched: true })} />
            <TextField
              data-field
              label="Gross Wt. (g) *"
              accept="decimal"
              step={0.001}
              value={form.gross}
              error={problems.gross}
              onChange={(gross) => set({ gross, touched: true })}
            />
            <TextField data-field label="Stone Wt. (g)" accept="decimal" value={form.stone} error={problems.stone} onChange={(stone) => set({ stone, touched: true })} />
            <TextField label="Net Wt. (g)" readOnly tabIndex={-1} value={netOf(form).toFixed(3)} onChange={() => undefined} />
            <TextField data-field label="MRP (₹)" accept="decimal" value={form.mrp} onChange={(mrp) => set({ mrp })} />
          </div>
        </div>
      </div>
    </Dialog>
  );
}

/** A select that takes part in the dialog's Enter order. */
function SelectFieldEnter(props: Parameters<typeof SelectField>[0]) {
  return (
    <div data-select-field>
      <SelectField {...props} />
    </div>
  );
}
