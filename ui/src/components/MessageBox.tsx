import { useRef } from 'react';
import { createStore, useStore } from '../lib/store';
import { Button } from './Button';
import { Dialog } from './Dialog';

interface Pending {
  kind: 'message' | 'confirm';
  title: string;
  text: string;
  confirmLabel: string;
  cancelLabel?: string;
  resolve: (ok: boolean) => void;
}

const queue = createStore<Pending[]>([]);

function ask(p: Omit<Pending, 'resolve'>): Promise<boolean> {
  return new Promise((resolve) => queue.set([...queue.get(), { ...p, resolve }]));
}

/** A modal message with an OK button; validation failures use the "Cannot continue" title. */
export function showMessage(text: string, title = 'Cannot continue'): Promise<void> {
  return ask({ kind: 'message', title, text, confirmLabel: 'OK' }).then(() => undefined);
}

/** Asks to go ahead; resolves true only on the confirm button. */
export function confirmAction(text: string, title = 'Please confirm', confirmLabel = 'Continue', cancelLabel = 'Cancel'): Promise<boolean> {
  return ask({ kind: 'confirm', title, text, confirmLabel, cancelLabel });
}

/** Shows queued messages one at a time; mounted once by the application. */
export function MessageBoxHost() {
  const pending = useStore(queue);
  const ok = useRef<HTMLButtonElement>(null);
  const current = pending[0];
  const answer = (value: boolean) => {
    current?.resolve(value);
    queue.set(queue.get().slice(1));
  };
  return (
    <Dialog
      open={Boolean(current)}
      title={current?.title ?? ''}
      onClose={() => answer(false)}
      initialFocus={ok}
      footer={
        <>
          {current?.kind === 'confirm' && <Button onClick={() => answer(false)}>{current?.cancelLabel ?? 'Cancel'}</Button>}
          <Button variant="primary" ref={ok} onClick={() => answer(true)}>
            {current?.confirmLabel}
          </Button>
        </>
      }
    >
      <p className="whitespace-pre-line">{current?.text}</p>
    </Dialog>
  );
}
