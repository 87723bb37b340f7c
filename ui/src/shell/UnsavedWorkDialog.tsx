import { useEffect, useRef, useState } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { navigationGuard, type GuardChoice } from './navigationGuard';

interface Asking {
  message: string;
  labels: Record<GuardChoice, string>;
  answer: (choice: GuardChoice | 'stay') => void;
}

/** Asks what to do with a screen's unsaved work before leaving it. */
export function UnsavedWorkDialog() {
  const [asking, setAsking] = useState<Asking | null>(null);
  const save = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    navigationGuard.setPrompt(
      (message, labels) => new Promise((answer) => setAsking({ message, labels, answer })),
    );
    return () => navigationGuard.setPrompt(null);
  }, []);

  const choose = (choice: GuardChoice | 'stay') => {
    asking?.answer(choice);
    setAsking(null);
  };

  return (
    <Dialog
      open={asking !== null}
      title="Unsaved work"
      onClose={() => choose('stay')}
      initialFocus={save}
      width="max-w-lg"
      footer={
        asking && (
          <>
            <Button variant="primary" ref={save} onClick={() => choose('save')}>
              {asking.labels.save}
            </Button>
            <Button onClick={() => choose('draft')}>{asking.labels.draft}</Button>
            <Button variant="danger" onClick={() => choose('discard')}>
              {asking.labels.discard}
            </Button>
            <Button variant="ghost" onClick={() => choose('stay')}>
              Stay on this page
            </Button>
          </>
        )
      }
    >
      <p>{asking?.message}</p>
    </Dialog>
  );
}
