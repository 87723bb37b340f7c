import { LoaderCircle } from 'lucide-react';
import type { ComponentProps, ReactNode } from 'react';

const BUTTON = {
  primary: 'bg-gold-500 text-white shadow-sm active:bg-gold-600 disabled:bg-gold-300',
  secondary: 'border border-slate-300 bg-white text-slate-800 active:bg-slate-100 disabled:text-slate-400',
  quiet: 'text-slate-600 active:bg-slate-100 disabled:text-slate-300',
} as const;

export function Button({
  kind = 'secondary',
  className = '',
  children,
  ...rest
}: ComponentProps<'button'> & { kind?: keyof typeof BUTTON; children: ReactNode }) {
  return (
    <button
      type="button"
      className={`inline-flex min-h-12 items-center justify-center gap-2 rounded-xl px-4 text-base font-semibold transition-colors disabled:cursor-not-allowed ${BUTTON[kind]} ${className}`}
      {...rest}
    >
      {children}
    </button>
  );
}

export const Spinner = ({ className = 'size-5' }: { className?: string }) => (
  <LoaderCircle aria-hidden className={`animate-spin ${className}`} />
);

export const Card = ({ className = '', children, ...rest }: { className?: string; children: ReactNode } & Record<`data-${string}`, string>) => (
  <section className={`rounded-2xl border border-slate-200 bg-white p-4 shadow-sm ${className}`} {...rest}>
    {children}
  </section>
);

/** The page's mark: a gold tile with a scanning line. */
export const Mark = ({ children, small = false }: { children: ReactNode; small?: boolean }) => (
  <span className={`inline-flex shrink-0 items-center justify-center rounded-xl bg-gold-500 text-white shadow-sm ${small ? 'size-9' : 'size-10'}`}>
    {children}
  </span>
);
