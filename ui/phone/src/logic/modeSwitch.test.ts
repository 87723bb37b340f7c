import { describe, expect, it } from 'vitest';
import type { Answer } from './answers';
import { afterSwitchAnswer, ModeSwitcher, SWITCH_TEXTS, type SwitchState } from './modeSwitch';
import { RepeatFilter } from './repeatFilter';

const QUESTION: Answer = {
  ok: false,
  code: 'needs_choice',
  message: 'Save the bill in progress?',
  options: [
    { id: 'save', label: 'Save' },
    { id: 'draft', label: 'Keep as draft' },
    { id: 'discard', label: 'Discard' },
  ],
};

describe('one switch_mode answer', () => {
  it.each<[string, Answer, SwitchState]>([
    ['switched', { ok: true, code: 'switched', message: 'Switched to Tag Registration' }, { phase: 'done', message: 'Switched to Tag Registration' }],
    ['a question', QUESTION, { phase: 'choice', mode: 'registry', message: 'Save the bill in progress?', options: QUESTION.options as never }],
    [
      'a question with odd options',
      { ...QUESTION, options: [{ id: 'save' }, { label: 'no id' }, 'x', { id: 'discard', label: ' ' }] },
      { phase: 'choice', mode: 'registry', message: 'Save the bill in progress?', options: [{ id: 'save', label: 'save' }, { id: 'discard', label: 'discard' }] },
    ],
    ['a question without options', { ...QUESTION, options: undefined }, { phase: 'failed', message: SWITCH_TEXTS.noOptions }],
    ['not saved', { ok: false, code: 'not_saved', message: 'That could not be completed on the desktop.' }, { phase: 'failed', message: 'That could not be completed on the desktop.' }],
    ['wrong page', { ok: false, code: 'wrong_page', message: 'The desktop cannot switch pages right now.' }, { phase: 'failed', message: 'The desktop cannot switch pages right now.' }],
  ])('%s', (_, answer, state) => expect(afterSwitchAnswer('registry', answer)).toEqual(state));
});

describe('the choice flow', () => {
  function switcher(answers: Answer[]) {
    const sent: unknown[] = [];
    const states: string[] = [];
    const s = new ModeSwitcher({
      send: async (action, data) => (sent.push([action, data]), answers.shift()!),
      onChange: (st) => states.push(st.phase),
    });
    return { s, sent, states };
  }

  it('asks, then sends the chosen option with the same mode', async () => {
    const { s, sent, states } = switcher([QUESTION, { ok: true, code: 'switched', message: 'Switched to Tag Registration' }]);
    await s.request('registry');
    expect(s.state.phase).toBe('choice');
    await s.choose('nonsense'); // not one of the options: nothing sent
    await s.choose('draft');
    expect(sent).toEqual([
      ['switch_mode', { mode: 'registry' }],
      ['switch_mode', { mode: 'registry', choice: 'draft' }],
    ]);
    expect(states).toEqual(['sending', 'choice', 'sending', 'done']);
  });

  it('cancel closes the question without sending', async () => {
    const { s, sent } = switcher([QUESTION]);
    await s.request('billing');
    s.dismiss();
    expect(s.state).toEqual({ phase: 'idle' });
    expect(sent).toHaveLength(1);
  });

  it('a second tap while sending is ignored', async () => {
    const { s, sent } = switcher([{ ok: true, code: 'switched', message: '' }]);
    const first = s.request('billing');
    await s.request('registry');
    await first;
    expect(sent).toEqual([['switch_mode', { mode: 'billing' }]]);
  });
});

describe('repeated camera reads', () => {
  it('lets a code through once while it stays in view, again after 2 s out of sight', () => {
    let now = 0;
    const f = new RepeatFilter(2000, () => now);
    const seen: [number, string, boolean][] = [];
    const read = (at: number, code: string) => ((now = at), seen.push([at, code, f.accept(code)]));
    read(0, 'A');
    read(300, 'A');
    read(2200, 'A'); // still in view: the last sighting was 1.9 s ago
    read(2500, 'B');
    read(2800, 'A'); // a different code came between
    read(5000, 'A'); // out of sight for 2.2 s
    expect(seen.map(([, , sent]) => sent)).toEqual([true, false, false, true, true, true]);
  });
});
