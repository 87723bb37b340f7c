import type { ReactNode } from 'react';
import { Button } from './Button';

/** The box a list shows in its place while it loads, when it is empty or when it failed. */
export function Notice({ children }: { children: ReactNode }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center rounded-xl border border-dashed border-slate-300 bg-white/60 py-16 text-center text-slate-500">
      {children}
    </div>
  );
}

/** A list that could not be read: why, and a button to read it again. */
export function LoadFailed({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <Notice>
      <span className="text-red-700" role="alert">
        {message}
      </span>
      <Button className="mt-3" onClick={onRetry}>
        Try again
      </Button>
    </Notice>
  );
}
