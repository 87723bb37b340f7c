import { invoke } from '../host';
import { printInHiddenFrame } from '../print/hiddenFrame';
import { sessionStore } from '../shell/sessionStore';
import type { LabelPrintDeps } from './print';

/** Label printing wired to this window and its back end. */
export const labelPrintDeps = (): LabelPrintDeps => ({
  invoke: (name, args) => invoke(name, { token: sessionStore.get().token ?? '', ...args }),
  printFromFrame: (html) => printInHiddenFrame(html),
});
