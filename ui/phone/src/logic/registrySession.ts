/**
 * One tag open in the registry form: typed changes go to the desktop's grid row (debounced),
 * "Save to inventory" makes the piece, and a saved piece can be edited by its SKU. The desktop's
 * own changes to the row (ROW_UPDATE) come in without overwriting what is being typed here.
 */

import type { Answer } from './answers';
import type { Clock } from './connection';
import { changeField, detailsFromForm, formFromDetails, mergeRowUpdate, type FieldName, type RegistryForm } from './registryForm';

export const UPDATE_DELAY_MS = 400;

export type RegistryPhase =
  | 'editing' // a new tag, synced with the desktop's grid row as it is typed
  | 'saving'
  | 'saved'
  | 'editing_saved' // changing a saved piece: sent only with "Save changes"
  | 'updating';

export type SyncState = 'idle' | 'waiting' | 'sending' | 'synced' | 'failed';

export interface RegistryState {
  barcode: string;
  form: RegistryForm;
  phase: RegistryPhase;
  sku: string | null;
  sync: SyncState;
  /** The desktop's answer to the last save, update or failed sync. */
  note: { ok: boolean; message: string } | null;
}

export interface RegistryDeps {
  send: (action: string, data: unknown) => Promise<Answer>;
  clock: Clock;
  onChange: (state: RegistryState) => void;
}

export class RegistrySession {
  private s: RegistryState;
  private savedForm: RegistryForm | null = null;
  private timer: unknown = null;
  /** Changed here since the last update was sent. */
  private unsynced = new Set<FieldName>();
  /** Sent in the update still waiting for its answer. */
  private inFlight = new Set<FieldName>();
  private focused: FieldName | null = null;
  private updateSeq = 0;
  private disposed = false;

  constructor(barcode: string, details: unknown, private readonly deps: RegistryDeps) {
    this.s = { barcode, form: formFromDetails(details), phase: 'editing', sku: null, sync: 'idle', note: null };
  }

  get state(): RegistryState {
    return this.s;
  }

  change(field: FieldName, value: string): void {
    const { phase } = this.s;
    if (phase !== 'editing' && phase !== 'editing_saved') return;
    const form = changeField(this.s.form, field, value);
    if (form === this.s.form || JSON.stringify(form) === JSON.stringify(this.s.form)) return;
    if (phase === 'editing_saved') {
      this.set({ form, note: null });
      return;
    }
    this.unsynced.add(field);
    if (field === 'metal' && form.purity !== this.s.form.purity) this.unsynced.add('purity');
    this.cancelTimer();
    this.timer = this.deps.clock.setTimeout(() => {
      this.timer = null;
      this.sendUpdate();
    }, UPDATE_DELAY_MS);
    this.set({ form, sync: 'waiting' });
  }

  focus(field: FieldName | null): void {
    this.focused = field;
  }

  /** The desktop changed the row: take its values for the fields not being worked on here. */
  rowUpdate(details: unknown): void {
    if (this.s.phase !== 'editing') return;
    const keep = new Set<FieldName>([...this.unsynced, ...this.inFlight]);
    if (this.focused) keep.add(this.focused);
    const form = mergeRowUpdate(this.s.form, details, keep);
    if (JSON.stringify(form) !== JSON.stringify(this.s.form)) this.set({ form });
  }

  /** The desktop saved the row (from its own screen or for this phone's save). */
  rowSaved(sku: string): void {
    if (this.s.phase !== 'editing' && this.s.phase !== 'saving') return;
    this.markSaved(sku, null);
  }

  async save(): Promise<void> {
    if (this.s.phase !== 'editing') return;
    this.cancelTimer();
    this.set({ phase: 'saving', note: null });
    const answer = await this.deps.send('registry_save', { barcode: this.s.barcode, details: detailsFromForm(this.s.form) });
    if (this.disposed) return;
    if (this.phaseNow() !== 'saving') {
      // ROW_SAVED came first and marked the form saved: the answer still says how.
      if (this.phaseNow() === 'saved' && answer.ok && this.s.note === null) this.set({ note: { ok: true, message: answer.message } });
      return;
    }
    if (answer.ok && answer.code === 'saved') {
      this.markSaved(typeof answer.sku === 'string' ? answer.sku : '', { ok: true, message: answer.message });
    } else {
      this.set({ phase: 'editing', note: { ok: false, message: answer.message } });
      // Whatever was typed meanwhile still has to reach the row.
      if (this.unsynced.size > 0) this.sendUpdate();
    }
  }

  edit(): void {
    if (this.s.phase === 'saved') this.set({ phase: 'editing_saved', note: null });
  }

  cancelEdit(): void {
    if (this.s.phase === 'editing_saved') this.set({ phase: 'saved', form: this.savedForm ?? this.s.form, note: null });
  }

  async saveChanges(): Promise<void> {
    if (this.s.phase !== 'editing_saved') return;
    this.set({ phase: 'updating', note: null });
    const answer = await this.deps.send('registry_update_item', {
      barcode: this.s.barcode,
      sku: this.s.sku ?? '',
      details: detailsFromForm(this.s.form),
    });
    if (this.disposed || this.phaseNow() !== 'updating') return;
    if (answer.ok) {
      this.savedForm = this.s.form;
      this.set({ phase: 'saved', note: { ok: true, message: answer.message } });
    } else {
      this.set({ phase: 'editing_saved', note: { ok: false, message: answer.message } });
    }
  }

  /** Closes the form; a change still waiting for its update is sent first, so the row keeps it. */
  close(): void {
    if (this.timer !== null && this.s.phase === 'editing') {
      this.cancelTimer();
      void this.deps.send('registry_update', { barcode: this.s.barcode, details: detailsFromForm(this.s.form) });
    }
    this.dispose();
  }

  dispose(): void {
    this.disposed = true;
    this.cancelTimer();
  }

  private async sendUpdate(): Promise<void> {
    const seq = ++this.updateSeq;
    this.inFlight = new Set([...this.inFlight, ...this.unsynced]);
    this.unsynced.clear();
    this.set({ sync: 'sending' });
    const answer = await this.deps.send('registry_update', { barcode: this.s.barcode, details: detailsFromForm(this.s.form) });
    if (this.disposed || seq !== this.updateSeq) return;
    this.inFlight.clear();
    if (this.s.phase !== 'editing') return;
    const waiting = this.unsynced.size > 0;
    this.set(
      answer.ok
        ? { sync: waiting ? 'waiting' : 'synced', note: null }
        : { sync: 'failed', note: { ok: false, message: answer.message } },
    );
  }

  private markSaved(sku: string, note: RegistryState['note']): void {
    this.cancelTimer();
    this.unsynced.clear();
    this.savedForm = this.s.form;
    this.set({ phase: 'saved', sku: sku || this.s.sku, sync: 'idle', note: note ?? this.s.note });
  }

  /** Read afresh after an await (another answer may have moved it on). */
  private phaseNow(): RegistryPhase {
    return this.s.phase;
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.deps.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  private set(change: Partial<RegistryState>): void {
    this.s = { ...this.s, ...change };
    this.deps.onChange(this.s);
  }
}
