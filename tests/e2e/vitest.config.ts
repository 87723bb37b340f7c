import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    root: fileURLToPath(new URL('.', import.meta.url)),
    include: ['**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A sign-in hashes a PIN and a screen loads lazily: on a busy two-core machine either can
    // take more than the one second a poll waits by default.
    expect: { poll: { timeout: 5_000 } },
    // Two cores: one browser and one server at a time keeps timings sane.
    fileParallelism: false,
  },
});
