import { describe, expect, it } from 'vitest';
import type { SaveDialogOptions, Transport } from '../../host';
import { base64ToBytes } from '../../host/files';
import type { ReportAttachment } from './document';
import { baseName, exportWith, reportBytes, saveAttachmentWith, type ExportDeps } from './exporter';
import { sampleDocument } from './testing/sampleDocument';

interface Fake {
  deps: ExportDeps;
  dialogs: SaveDialogOptions[];
  writes: { token: string; path: string; dataBase64: string }[];
  notices: string[];
  downloads: { name: string; blob: Blob }[];
}

function fake(kind: Transport['kind'], chosen: (defaultPath: string) => string | null, failWith?: unknown): Fake {
  const f: Fake = { dialogs: [], writes: [], notices: [], downloads: [], deps: undefined as unknown as ExportDeps };
  const transport = {
    kind,
    saveDialog: async (options: SaveDialogOptions) => {
      f.dialogs.push(options);
      return chosen(options.defaultPath ?? '');
    },
    invoke: async (name: string, args: Record<string, unknown>) => {
      if (failWith !== undefined) throw failWith;
      if (name === 'save_binary_file') f.writes.push(args as Fake['writes'][number]);
      return null;
    },
  } as unknown as Transport;
  f.deps = {
    transport: () => transport,
    token: () => 'tok',
    shop: () => ({ shopName: 'Lakshmi Jewellers' }),
    notifySaved: (m) => f.notices.push(m),
    download: (name, blob) => f.downloads.push({ name, blob }),
  };
  return f;
}

describe('exportWith', () => {
  it.each([
    ['pdf', 'PDF', 'application/pdf', [0x25, 0x50, 0x44, 0x46]],
    ['xlsx', 'Excel workbook', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', [0x50, 0x4b, 0x03, 0x04]],
    ['csv', 'CSV', 'text/csv', [0xef, 0xbb, 0xbf]],
  ] as const)('saves %s through the save dialog and names the file', async (format, filterName, mimeType, magic) => {
    const f = fake('desktop', (name) => `/home/shop/Reports/${name}`);
    const path = await exportWith(f.deps, sampleDocument(), format);
    const file = `sales-register-2026-03.${format}`;
    expect(path).toBe(`/home/shop/Reports/${file}`);
    expect(f.dialogs).toEqual([{ defaultPath: file, filters: [{ name: filterName, extensions: [format] }], mimeType }]);
    expect(f.writes).toHaveLength(1);
    expect(f.writes[0]!.token).toBe('tok');
    expect(f.writes[0]!.path).toBe(path);
    expect(Array.from(base64ToBytes(f.writes[0]!.dataBase64).slice(0, magic.length))).toEqual(magic);
    expect(f.notices).toEqual([`Saved ${file}`]);
  });

  it('answers null and says nothing when the dialog is cancelled', async () => {
    const f = fake('desktop', () => null);
    await expect(exportWith(f.deps, sampleDocument(), 'csv')).resolves.toBeNull();
    expect(f.writes).toEqual([]);
    expect(f.notices).toEqual([]);
  });

  it('lets a failing save reach the caller without a notice', async () => {
    const f = fake('desktop', () => '/x/r.csv', 'Disk full');
    await expect(exportWith(f.deps, sampleDocument(), 'csv')).rejects.toBe('Disk full');
    expect(f.notices).toEqual([]);
  });

  it('downloads in a browser with the file type', async () => {
    const f = fake('browser', () => null);
    await expect(exportWith(f.deps, sampleDocument(), 'xlsx')).resolves.toBe('sales-register-2026-03.xlsx');
    expect(f.downloads.map((d) => [d.name, d.blob.type])).toEqual([
      ['sales-register-2026-03.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'],
    ]);
    expect(f.notices).toEqual(['Saved sales-register-2026-03.xlsx']);
  });

  it('names a Windows path by its file only', async () => {
    const f = fake('desktop', () => 'C:\\Users\\shop\\r.pdf');
    await exportWith(f.deps, sampleDocument(), 'pdf');
    expect(f.notices).toEqual(['Saved r.pdf']);
  });
});

describe('saveAttachmentWith', () => {
  it('saves the GSTR-1 return as JSON text', async () => {
    const attachment: ReportAttachment = { label: 'GSTR-1 JSON', fileName: 'GSTR1_032026.json', mimeType: 'application/json', text: '{"gstin":"08ABCDE1234F1Z5"}' };
    const f = fake('desktop', (name) => `/tmp/${name}`);
    await expect(saveAttachmentWith(f.deps, attachment)).resolves.toBe('/tmp/GSTR1_032026.json');
    expect(f.dialogs[0]).toMatchObject({ defaultPath: 'GSTR1_032026.json', filters: [{ name: 'JSON', extensions: ['json'] }] });
    expect(new TextDecoder().decode(base64ToBytes(f.writes[0]!.dataBase64))).toBe(attachment.text);
    expect(f.notices).toEqual(['Saved GSTR1_032026.json']);
  });
});

describe('reportBytes', () => {
  it('writes CSV text and refuses unknown formats', async () => {
    const csv = new TextDecoder().decode(await reportBytes(sampleDocument(), 'csv'));
    expect(csv.startsWith('Date,Bill No.')).toBe(true);
    await expect(reportBytes(sampleDocument(), 'doc' as 'csv')).rejects.toThrow('Unknown export format: doc');
  });

  it.each([
    ['/a/b/c.pdf', 'c.pdf'],
    ['C:\\a\\c.csv', 'c.csv'],
    ['c.xlsx', 'c.xlsx'],
  ])('baseName(%j) is %j', (path, name) => {
    expect(baseName(path)).toBe(name);
  });
});
