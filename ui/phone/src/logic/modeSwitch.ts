/**
 * Switching the desktop between billing and the tag registry from the phone. With unsaved work
 * on the desktop the first answer is a question ("needs_choice"); the chosen option goes back
 * with the same request.
 */

import type { Answer } from './answers';

export type Mode = 'billing' | 'registry';

export interface ChoiceOption {
  id: string;
  label: string;
}

export type SwitchState =
  | { phase: 'idle' }
  | { phase: 'sending'; mode: Mode }
  | { phase: 'choice'; mode: Mode; message: string; options: ChoiceOption[] }
  | { phase: 'done'; message: string }
  | { phase: 'failed'; message: string };

export const SWITCH_TEXTS = {
  noOptions: 'The desktop asked a question this page cannot show. Answer it on the desktop.',
} as const;

/** The `options` of a needs_choice answer, as buttons. */
export function choiceOptions(answer: Answer): ChoiceOption[] {
  if (!Array.isArray(answer.options)) return [];
  const out: ChoiceOption[] = [];
  for (const o of answer.options) {
    if (!o || typeof o !== 'object') continue;
    const { id, label } = o as Record<string, unknown>;
    if (typeof id !== 'string' || id === '') continue;
    out.push({ id, label: typeof label === 'string' && label.trim() !== '' ? label : id });
  }
  return out;
}

/** What one answer to switch_mode leads to. */
export function afterSwitchAnswer(mode: Mode, answer: Answer): SwitchState {
  if (answer.ok) return { phase: 'done', message: answer.message };
  if (answer.code === 'needs_choice') {
    const options = choiceOptions(answer);
    return options.length > 0
      ? { phase: 'choice', mode, message: answer.message, options }
      : { phase: 'failed', message: SWITCH_TEXTS.noOptions };
  }
  return { phase: 'failed', message: answer.message };
}

export class ModeSwitcher {
  private s: SwitchState = { phase: 'idle' };

  constructor(
    private readonly deps: {
      send: (action: string, data: unknown) => Promise<Answer>;
      onChange: (state: SwitchState) => void;
    },
  ) {}

  get state(): SwitchState {
    return this.s;
  }

  request(mode: Mode): Promise<void> {
    if (this.s.phase === 'sending') return Promise.resolve();
    return this.send(mode, undefined);
  }

  choose(id: string): Promise<void> {
    if (this.s.phase !== 'choice' || !this.s.options.some((o) => o.id === id)) return Promise.resolve();
    return this.send(this.s.mode, id);
  }

  /** Closes the question or the last result. */
  dismiss(): void {
    if (this.s.phase !== 'sending') this.set({ phase: 'idle' });
  }

  private async send(mode: Mode, choice: string | undefined): Promise<void> {
    this.set({ phase: 'sending', mode });
    const answer = await this.deps.send('switch_mode', choice === undefined ? { mode } : { mode, choice });
    this.set(afterSwitchAnswer(mode, answer));
  }

  private set(state: SwitchState): void {
    this.s = state;
    this.deps.onChange(state);
  }
}
