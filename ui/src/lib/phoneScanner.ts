import { createStore } from './store';

/**
 * What the screens share with the phone scanner: how many phones are connected, and the piece a
 * newly scanned tag is to be attached to (the inventory screen sets it, the scanner clears it once
 * the tag is on the piece).
 */

export interface AttachTarget {
  id: string;
  name: string;
  sku: string;
}

export interface ScannerState {
  connectedPhones: number;
  attachTarget: AttachTarget | null;
}

export function createPhoneScanner() {
  const state = createStore<ScannerState>({ connectedPhones: 0, attachTarget: null });
  return {
    state,
    setConnectedPhones(n: number) {
      if (state.get().connectedPhones !== Math.max(0, n)) state.set({ ...state.get(), connectedPhones: Math.max(0, n) });
    },
    setAttachTarget(target: AttachTarget | null) {
      state.set({ ...state.get(), attachTarget: target });
    },
    attachTarget: () => state.get().attachTarget,
  };
}

export const phoneScanner = createPhoneScanner();
