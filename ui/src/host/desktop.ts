import { encodePath } from './browser';
import { unwrapReply } from './reply';
import type { AppInfo, EventHandler, Transport, Unlisten } from './types';

interface ScriptMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { ipc?: ScriptMessageHandler } };
    /** Called by the desktop shell for every back-end event. */
    __orvenilEvent?: (event: string, payload: unknown) => void;
  }
}

export function desktopHandler(w: Window | undefined): ScriptMessageHandler | undefined {
  return w?.webkit?.messageHandlers?.ipc;
}

/**
 * The desktop transport: every call is one script message whose promise the shell resolves
 * with the answer envelope. `cmd` carries a command of the table, `shell` a window, dialog
 * or opener operation of the shell itself.
 */
export function createDesktopTransport(handler: ScriptMessageHandler, w: Window = window): Transport {
  const listeners = new Map<string, Set<EventHandler>>();
  w.__orvenilEvent = (event, payload) => {
    for (const fn of listeners.get(event) ?? []) {
      try {
        fn(payload);
      } catch (e) {
        console.error('[host] event handler failed:', e);
      }
    }
  };

  const call = async (message: Record<string, unknown>) =>
    unwrapReply(await handler.postMessage(JSON.stringify(message)));
  const shell = (op: string, args: Record<string, unknown> = {}) => call({ shell: op, args });

  return {
    kind: 'desktop',
    invoke: (name, args) => call({ cmd: name, args: args ?? {} }),
    listen(event, fn): Unlisten {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(fn);
      return () => {
        set.delete(fn);
        if (set.size === 0) listeners.delete(event);
      };
    },
    showMainWindow: async () => {
      await shell('window_show', { label: 'main' });
    },
    splashExists: async () => (await shell('window_exists', { label: 'splashscreen' })) === true,
    closeSplash: async () => {
      await shell('window_close', { label: 'splashscreen' });
    },
    hideSplash: async () => {
      await shell('window_hide', { label: 'splashscreen' });
    },
    appInfo: async () => (await shell('app_info')) as AppInfo,
    message: async (text, options) => {
      await shell('dialog_message', { text, ...options });
    },
    confirm: async (text, options) => (await shell('dialog_confirm', { text, ...options })) === true,
    saveDialog: async (options) => ((await shell('dialog_save', { ...options })) as string | null) ?? null,
    openDialog: async (options) => ((await shell('dialog_open', { ...options })) as string[] | null) ?? null,
    photoUrl: (rel) => `photo://orvenil/${encodePath(rel)}`,
    openUrl: async (url) => {
      await shell('open_url', { url });
    },
  };
}
