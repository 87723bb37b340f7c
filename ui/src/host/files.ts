import type { SaveDialogOptions, Transport } from './types';
import { bytesToBase64 } from '../lib/base64';

export interface SavedDocument {
  /** Where the file went: the chosen path on the desktop, the download's name in a browser. */
  location: string;
}

/**
 * Saves a document the page made (PDF, spreadsheet, CSV). On the desktop the user picks the
 * place in the save dialog and the back end writes the bytes; in a browser it becomes a
 * download. Resolves null when the user cancels; rejects with the back end's text on failure.
 */
export async function saveDocument(
  transport: Transport,
  options: SaveDialogOptions & { defaultPath: string; mimeType: string },
  dataBase64: string,
  token: string,
  download: (name: string, blob: Blob) => void = browserDownload,
): Promise<SavedDocument | null> {
  if (transport.kind === 'browser') {
    const name = options.defaultPath.split(/[\\/]/).pop() || 'document';
    download(name, new Blob([base64ToBytes(dataBase64)], { type: options.mimeType }));
    return { location: name };
  }
  const path = await transport.saveDialog(options);
  if (!path) return null;
  await transport.invoke('save_binary_file', { token, path, dataBase64 });
  return { location: path };
}

/** Text as UTF-8 bytes in base64, for `saveDocument`. */
export function textToBase64(text: string): string {
  return bytesToBase64(new TextEncoder().encode(text));
}

export function base64ToBytes(b64: string): Uint8Array<ArrayBuffer> {
  const bin = atob(b64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  return bytes;
}

/** Hands a file to the browser's downloads. */
export function browserDownload(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}
