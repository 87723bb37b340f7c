import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const here = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig({
  root: here,
  // Relative asset URLs: the bundle is served both over http:// and the desktop app:// scheme.
  base: './',
  plugins: [react(), tailwindcss()],
  // The statement catalogue, shared with the back end: import q from '@sql/<area>/<name>.sql?raw'.
  resolve: { alias: { '@sql': resolve(here, '../sql') } },
  build: {
    outDir: resolve(here, 'dist'),
    emptyOutDir: true,
    rollupOptions: {
      input: {
        main: resolve(here, 'index.html'),
        splash: resolve(here, 'splash/index.html'),
      },
    },
  },
  test: {
    root: here,
    include: ['src/**/*.test.ts', 'phone/src/**/*.test.ts'],
    environment: 'node',
  },
});
