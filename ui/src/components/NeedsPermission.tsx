import type { ReactNode } from 'react';
import { sessionStore } from '../shell/sessionStore';

/**
 * A screen for the roles that may see it; for the others a plain note instead of a read the back
 * end would refuse (which would show as a load error).
 */
export function NeedsPermission({ module, action, text, children }: { module: string; action: string; text: string; children: ReactNode }) {
  if (sessionStore.hasPermission(module, action)) return <>{children}</>;
  return (
    <section className="flex h-full items-center justify-center">
      <p role="note" className="max-w-md rounded-xl border border-slate-200 bg-white px-6 py-8 text-center text-slate-600">
        {text}
      </p>
    </section>
  );
}
