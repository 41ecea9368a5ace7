import { defineConfig } from 'vitest/config';
import { layerDataPackages } from './build/layerDataPackages.ts';
import { serviceWorker } from './build/serviceWorker.ts';
import { thirdPartyNotices } from './build/thirdPartyNotices.ts';

// The page is served by the host from its embedded asset table and, in development,
// from this server on the loopback address.
export default defineConfig({
  base: './',
  plugins: [layerDataPackages(), thirdPartyNotices(), serviceWorker()],
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  build: {
    outDir: process.env.TESSAVORIN_WEB_OUT ?? 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      // The icon library marks its modules for servers that render components; the page renders
      // in the browser only, so the marker has no meaning here.
      onwarn(warning, warn) {
        if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.message.includes('"use client"')) return;
        warn(warning);
      },
    },
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx', 'build/**/*.test.ts'],
    environment: 'node',
    // Units are not timed: the limit only ends a hung test. Some move megabytes (10 MiB files,
    // 16 MiB batches) and take seconds on a loaded machine, so the default 5 s would fail by chance.
    testTimeout: 60_000,
  },
});
