import { createStore } from './store';

/**
 * What the screens share with the phone scanner: whether a phone is connected, the piece a newly
 * scanned tag is to be attached to, and the actions a screen offers the scanner while it is open
 * (the inventory screen: open the bulk grid, show an item). The scanner's client fills
 * `connectedPhones` and calls the registered actions.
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

export interface InventoryScannerActions {
  openBulkGrid: () => void;
  /** Brings the piece with this SKU (or barcode, or name) into view. */
  showItem: (item: { status?: string | null; sku?: string | null; barcode?: string | null; name?: string | null }) => void;
}

export interface ScannerPages {
  inventory: InventoryScannerActions;
}

export function createPhoneScanner() {
  const state = createStore<ScannerState>({ connectedPhones: 0, attachTarget: null });
  const pages: Partial<ScannerPages> = {};
  return {
    state,
    setConnectedPhones(n: number) {
      state.set({ ...state.get(), connectedPhones: Math.max(0, n) });
    },
    setAttachTarget(target: AttachTarget | null) {
      state.set({ ...state.get(), attachTarget: target });
    },
    /** A screen offers its actions while open; the answer takes them back. */
    registerPage<K extends keyof ScannerPages>(name: K, actions: ScannerPages[K]): () => void {
      pages[name] = actions;
      return () => {
        if (pages[name] === actions) delete pages[name];
      };
    },
    page<K extends keyof ScannerPages>(name: K): ScannerPages[K] | undefined {
      return pages[name];
    },
  };
}

export const phoneScanner = createPhoneScanner();
