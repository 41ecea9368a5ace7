import { defineConfig } from 'vitest/config';

// The page is served by the host from its embedded asset table and, in development,
// from this server on the loopback address.
export default defineConfig({
  base: '/',
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: {
    outDir: process.env.TESSAVORIN_WEB_OUT ?? 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
  },
});
