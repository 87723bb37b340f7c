import { describe, expect, it } from 'vitest';
import { base64ToBytes, saveDocument, textToBase64 } from './files';
import type { Transport } from './types';

function fakeTransport(kind: Transport['kind'], chosenPath: string | null, failWith?: string) {
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  const t = {
    kind,
    saveDialog: async () => chosenPath,
    invoke: async (name: string, args: Record<string, unknown>) => {
      calls.push({ name, args });
      if (failWith) throw failWith;
      return null;
    },
  } as unknown as Transport;
  return { t, calls };
}

const options = { defaultPath: 'INV-42.pdf', mimeType: 'application/pdf' };

describe('saveDocument', () => {
  it('writes through save_binary_file at the path the user chose', async () => {
    const { t, calls } = fakeTransport('desktop', '/home/shop/INV-42.pdf');
    await expect(saveDocument(t, options, 'JVBERg==', 'tok')).resolves.toEqual({ location: '/home/shop/INV-42.pdf' });
    expect(calls).toEqual([
      { name: 'save_binary_file', args: { token: 'tok', path: '/home/shop/INV-42.pdf', dataBase64: 'JVBERg==' } },
    ]);
  });

  it('does nothing when the dialog is cancelled', async () => {
    const { t, calls } = fakeTransport('desktop', null);
    await expect(saveDocument(t, options, 'JVBERg==', 'tok')).resolves.toBeNull();
    expect(calls).toEqual([]);
  });

  it('passes the back end refusal on unchanged', async () => {
    const { t } = fakeTransport('desktop', '/x.pdf', 'Unauthorized');
    await expect(saveDocument(t, options, 'JVBERg==', 'tok')).rejects.toBe('Unauthorized');
  });

  it('turns into a download of the decoded bytes in a browser', async () => {
    const { t, calls } = fakeTransport('browser', null);
    let got: { name: string; blob: Blob } | null = null;
    const saved = await saveDocument(t, { ...options, defaultPath: 'C:\\out\\INV-42.pdf' }, 'JVBERg==', 'tok', (name, blob) => {
      got = { name, blob };
    });
    expect(saved).toEqual({ location: 'INV-42.pdf' });
    expect(calls).toEqual([]);
    const { name, blob } = got!;
    expect(name).toBe('INV-42.pdf');
    expect(blob.type).toBe('application/pdf');
    expect(new TextDecoder().decode(await blob.arrayBuffer())).toBe('%PDF');
  });
});

describe('textToBase64', () => {
  it.each([
    ['', ''],
    ['Date,Type\n', 'RGF0ZSxUeXBlCg=='],
    ['₹', '4oK5'], // three UTF-8 bytes
  ])('%j → %j', (text, b64) => {
    expect(textToBase64(text)).toBe(b64);
  });

  it('round-trips text longer than one slice', () => {
    const text = 'Asha Mehta ₹1,25,000\n'.repeat(5000);
    expect(new TextDecoder().decode(base64ToBytes(textToBase64(text)))).toBe(text);
  });
});
