import { useEffect, useRef } from 'react';
import type { SwitchState } from '../logic/modeSwitch';
import type { PhoneApp } from '../logic/phoneApp';
import { Button } from './parts';

type Choice = Extract<SwitchState, { phase: 'choice' }>;

/** The desktop's unsaved-work question, asked here with the desktop's own options. */
export function ChoiceSheet({ app, state }: { app: PhoneApp; state: Choice }) {
  const first = useRef<HTMLButtonElement>(null);
  useEffect(() => first.current?.focus(), []);
  return (
    <div className="fixed inset-0 z-20 flex items-end justify-center bg-slate-900/40 sm:items-center" onClick={() => app.dismissSwitch()}>
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="choice-title"
        data-testid="choice-sheet"
        onClick={(e) => e.stopPropagation()}
        className="w-full max-w-xl rounded-t-3xl bg-white p-5 pb-[max(1.25rem,env(safe-area-inset-bottom))] shadow-xl sm:rounded-3xl"
      >
        <h2 id="choice-title" className="text-lg font-semibold text-ink">
          Work in progress on the desktop
        </h2>
        <p className="mt-1 text-slate-700" data-testid="choice-message">
          {state.message}
        </p>
        <div className="mt-4 flex flex-col gap-2">
          {state.options.map((o, i) => (
            <Button
              key={o.id}
              ref={i === 0 ? first : undefined}
              kind={i === 0 ? 'primary' : 'secondary'}
              data-testid={`choice-${o.id}`}
              onClick={() => void app.chooseSwitchOption(o.id)}
              className="w-full"
            >
              {o.label}
            </Button>
          ))}
          <Button kind="quiet" data-testid="choice-cancel" onClick={() => app.dismissSwitch()} className="w-full">
            Cancel
          </Button>
        </div>
      </div>
    </div>
  );
}
