import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

const here = fileURLToPath(new URL('.', import.meta.url));

// The page a phone opens to scan for the desktop. The scanner server serves it under /phone/ on
// both of its ports, so asset addresses are absolute under that path.
export default defineConfig({
  root: here,
  base: '/phone/',
  plugins: [react(), tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Phones on a shop's Wi-Fi: one script, no preloads of chunks it may not need.
    assetsInlineLimit: 0,
  },
});
