export type EventHandler<T = unknown> = (payload: T) => void;
export type Unlisten = () => void;

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: FileFilter[];
  multiple?: boolean;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface AppInfo {
  dataDir: string;
  version: string;
  productName: string;
}

/** What the rest of the front end needs from whichever shell hosts it. */
export interface Transport {
  readonly kind: 'desktop' | 'browser';
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): Unlisten;

  showMainWindow(): Promise<void>;
  /** True when the splash window still exists. */
  splashExists(): Promise<boolean>;
  closeSplash(): Promise<void>;
  hideSplash(): Promise<void>;
  appInfo(): Promise<AppInfo>;

  message(text: string, options?: { title?: string; kind?: MessageKind }): Promise<void>;
  confirm(text: string, options?: { title?: string }): Promise<boolean>;
  /** Asks where to save; null when the user cancels or no path can be chosen (browser). */
  saveDialog(options: SaveDialogOptions): Promise<string | null>;
  /** Picks local files by path (desktop only; the browser cannot name local paths). */
  openDialog(options: OpenDialogOptions): Promise<string[] | null>;
  /** The address of a file under the photos folder of the data folder (e.g. "items/x.jpg"). */
  photoUrl(relativePath: string): string;
  /** Hands a web, mail, phone or WhatsApp address to the system's default handler. */
  openUrl(url: string): Promise<void>;
}
