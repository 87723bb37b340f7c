import { claimKey, createBrowserTransport } from './browser';
import { createDesktopTransport, desktopHandler } from './desktop';
import type { Transport } from './types';

export type * from './types';

let current: Transport | null = null;

// Browser mode: the key comes in the address's fragment. Take it out now, while the modules
// load and before the hash router reads the address and the first screen renders.
if (!desktopHandler(globalThis.window)) claimKey(globalThis.window);

/** The transport of this page: the desktop shell's when it hosts us, else the browser bridge. */
export function host(): Transport {
  if (!current) {
    const handler = desktopHandler(globalThis.window);
    current = handler ? createDesktopTransport(handler) : createBrowserTransport();
  }
  return current;
}

/** True when the page runs in a browser tab rather than in the desktop window. */
export const isBrowserPage = (): boolean => !desktopHandler(globalThis.window);

/** Calls a back-end command; rejects with the command's error text unchanged. */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return host().invoke(name, args) as Promise<T>;
}

/** Subscribes to a back-end event; the returned function unsubscribes. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  return host().listen(event, handler as (payload: unknown) => void);
}

export { saveDocument, textToBase64, type SavedDocument } from './files';
