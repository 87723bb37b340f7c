import { bench, describe } from 'vitest';
import { csvBytes } from '../csv';
import { reportPdf } from '../pdf';
import { reportXlsx } from '../xlsx';
import { bigDocument } from './bigDocument';

// A month's sales register is about 75,000 item rows; these run once each, they are slow.
// npx vitest bench --run --config ui/vite.config.ts writers
const once = { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 };
const rows = Number(process.env.BENCH_ROWS ?? 100_000);
const doc = bigDocument(rows);

describe(`writers, ${rows} rows × 17 columns`, () => {
  bench('csv', () => void csvBytes(doc), once);
  bench('xlsx', async () => void (await reportXlsx(doc, { shopName: 'Shop' })), once);
  bench('pdf (10,000 rows)', async () => void (await reportPdf(bigDocument(10_000), { shopName: 'Shop' })), once);
});
