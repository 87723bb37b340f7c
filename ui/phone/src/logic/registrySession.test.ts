import { beforeEach, describe, expect, it } from 'vitest';
import type { Answer } from './answers';
import { RegistrySession, UPDATE_DELAY_MS, type RegistryState } from './registrySession';
import { ManualClock } from './testDoubles';

interface Sent {
  action: string;
  data: { barcode: string; sku?: string; details: Record<string, string> };
  answer: (a: Answer) => void;
}

let clock: ManualClock;
let sent: Sent[];
let states: RegistryState[];

function open(details: unknown = { name: '', metal: 'Gold', purity: '', grossWeight: '', stoneWeight: '', huid: '' }) {
  return new RegistrySession('TAG-9', details, {
    send: (action, data) => new Promise<Answer>((answer) => sent.push({ action, data: data as Sent['data'], answer })),
    clock,
    onChange: (s) => states.push(s),
  });
}
const flush = () => new Promise((r) => setTimeout(r, 0));
const ok = (code: string, extra: Record<string, unknown> = {}): Answer => ({ ok: true, code, message: `${code} message`, ...extra });
const no = (code: string, message: string): Answer => ({ ok: false, code, message });

beforeEach(() => {
  clock = new ManualClock();
  sent = [];
  states = [];
});

describe('syncing typed changes', () => {
  it('sends one registry_update 400 ms after the last change', async () => {
    const r = open();
    r.change('name', 'R');
    clock.advance(UPDATE_DELAY_MS - 1);
    r.change('name', 'Ring');
    r.change('grossWeight', '5.25');
    clock.advance(UPDATE_DELAY_MS - 1);
    expect(sent).toEqual([]);
    expect(r.state.sync).toBe('waiting');
    clock.advance(1);
    expect(sent.map((s) => [s.action, s.data])).toEqual([
      ['registry_update', { barcode: 'TAG-9', details: { name: 'Ring', metal: 'Gold', subcategory: '', purity: '22K', grossWeight: '5.25', stoneWeight: '', huid: '' } }],
    ]);
    expect(r.state.sync).toBe('sending');
    sent[0]!.answer(ok('row_updated'));
    await flush();
    expect(r.state.sync).toBe('synced');
  });

  it('shows a refused sync at the form', async () => {
    const r = open();
    r.change('name', 'Ring');
    clock.advance(UPDATE_DELAY_MS);
    sent[0]!.answer(no('duplicate', 'This tag already belongs to Chain.'));
    await flush();
    expect(r.state).toMatchObject({ sync: 'failed', note: { ok: false, message: 'This tag already belongs to Chain.' } });
  });

  it('sends nothing for a change that changes nothing', () => {
    const r = open({ name: 'Ring', metal: 'Gold', purity: '22K' });
    r.change('metal', 'Gold');
    r.change('huid', '--');
    clock.advance(UPDATE_DELAY_MS);
    expect(sent).toEqual([]);
  });
});

describe('the desktop changing the row', () => {
  const remote = { name: 'Bangle', metal: 'Gold', subcategory: 'Kids', purity: '18K', grossWeight: '9', stoneWeight: '1', huid: '' };

  it('fills the fields not being worked on here', async () => {
    const r = open();
    r.change('name', 'Ring'); // typed, not yet sent
    r.focus('grossWeight'); // being typed in
    r.rowUpdate(remote);
    expect(r.state.form).toMatchObject({ name: 'Ring', subcategory: 'Kids', purity: '18K', grossWeight: '', stoneWeight: '1' });
  });

  it('keeps a sent change until the desktop has answered it', async () => {
    const r = open();
    r.change('name', 'Ring');
    clock.advance(UPDATE_DELAY_MS);
    r.rowUpdate({ ...remote, name: '' }); // made on the desktop before it had "Ring"
    expect(r.state.form.name).toBe('Ring');
    sent[0]!.answer(ok('row_updated'));
    await flush();
    r.rowUpdate(remote);
    expect(r.state.form.name).toBe('Bangle');
  });

  it('marks the form saved on ROW_SAVED and stops syncing', () => {
    const r = open();
    r.change('name', 'Ring');
    r.rowSaved('GOL-26-0042');
    clock.advance(UPDATE_DELAY_MS);
    expect(sent).toEqual([]);
    expect(r.state).toMatchObject({ phase: 'saved', sku: 'GOL-26-0042' });
    r.rowUpdate(remote);
    expect(r.state.form.name).toBe('Ring');
  });
});

describe('saving', () => {
  it('saves with the form, shows the SKU, and edits the saved piece by SKU', async () => {
    const r = open();
    r.change('name', 'Ring');
    r.change('grossWeight', '5');
    void r.save();
    clock.advance(UPDATE_DELAY_MS); // the pending update went with the save
    expect(sent.map((s) => s.action)).toEqual(['registry_save']);
    expect(r.state.phase).toBe('saving');
    r.change('name', 'Ignored while saving');
    sent[0]!.answer(ok('saved', { sku: 'GOL-26-0042', message: 'Saved Ring to inventory (SKU GOL-26-0042).' }));
    await flush();
    expect(r.state).toMatchObject({ phase: 'saved', sku: 'GOL-26-0042', form: { name: 'Ring' }, note: { ok: true } });

    r.edit();
    r.change('grossWeight', '5.5');
    clock.advance(UPDATE_DELAY_MS);
    expect(sent).toHaveLength(1); // a saved piece is not synced as a grid row
    void r.saveChanges();
    expect(sent[1]!.action).toBe('registry_update_item');
    expect(sent[1]!.data).toMatchObject({ barcode: 'TAG-9', sku: 'GOL-26-0042', details: { grossWeight: '5.5' } });
    sent[1]!.answer(ok('updated', { message: 'Updated Ring.' }));
    await flush();
    expect(r.state).toMatchObject({ phase: 'saved', note: { ok: true, message: 'Updated Ring.' } });
  });

  it.each([
    ['validation', no('validation', 'Gross weight is required and must be more than 0.')],
    ['duplicate', no('duplicate', 'This tag already belongs to Chain (GOL-1).')],
    ['dropped', no('no_answer', 'No answer — the connection dropped. Try again.')],
  ])('a %s answer leaves the form open with the message', async (_, answer) => {
    const r = open();
    r.change('name', 'Ring');
    void r.save();
    sent[0]!.answer(answer);
    await flush();
    expect(r.state).toMatchObject({ phase: 'editing', note: { ok: false, message: answer.message } });
    // the typed name still reaches the desktop's row
    expect(sent.map((s) => s.action)).toEqual(['registry_save', 'registry_update']);
  });

  it('a refused change of a saved piece stays editable; cancel puts the saved values back', async () => {
    const r = open({ name: 'Ring', metal: 'Gold', purity: '22K', grossWeight: '5' });
    void r.save();
    sent[0]!.answer(ok('saved', { sku: 'GOL-1' }));
    await flush();
    r.edit();
    r.change('grossWeight', '0');
    void r.saveChanges();
    sent[1]!.answer(no('not_in_stock', 'Ring is SOLD and can no longer be changed here.'));
    await flush();
    expect(r.state).toMatchObject({ phase: 'editing_saved', note: { ok: false } });
    r.cancelEdit();
    expect(r.state).toMatchObject({ phase: 'saved', form: { grossWeight: '5' } });
  });

  it('ignores answers that arrive after the form was closed', async () => {
    const r = open();
    void r.save();
    r.dispose();
    const before = states.length;
    sent[0]!.answer(ok('saved', { sku: 'X' }));
    await flush();
    expect(states.length).toBe(before);
  });
});

describe('closing the form', () => {
  it('sends a change still waiting, then nothing more', () => {
    const r = open();
    r.change('name', 'Ring');
    r.close();
    expect(sent.map((s) => [s.action, s.data.details.name])).toEqual([['registry_update', 'Ring']]);
    clock.advance(UPDATE_DELAY_MS);
    expect(sent).toHaveLength(1);
  });

  it('sends nothing when everything was synced', () => {
    const r = open();
    r.close();
    expect(sent).toEqual([]);
  });
});

describe('a save the desktop announced before answering', () => {
  it('keeps the saved state and shows the answer', async () => {
    const r = open();
    void r.save();
    r.rowSaved('GOL-26-0042');
    sent[0]!.answer(ok('saved', { sku: 'GOL-26-0042', message: 'Saved Ring to inventory (SKU GOL-26-0042).' }));
    await flush();
    expect(r.state).toMatchObject({ phase: 'saved', sku: 'GOL-26-0042', note: { ok: true, message: 'Saved Ring to inventory (SKU GOL-26-0042).' } });
  });
});
