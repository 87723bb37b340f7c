/** Shared looks of the payment dialog's fields, the same as the desk's other dialogs. */

export const fieldBox =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-1.5 text-sm text-ink shadow-xs placeholder:text-slate-400 focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

export const fieldLabel = 'mb-1 block text-xs font-medium text-slate-600';
