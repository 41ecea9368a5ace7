import { defineConfig } from 'vitest/config';

// The page's sync-service client against the built service, started by the flows themselves
// under tests/sync_service/run_service_tests.sh (which makes the run's certificate authority).
export default defineConfig({
  test: {
    include: ['e2e/service/**/*.service.ts'],
    environment: 'node',
    testTimeout: 60_000,
    // Starting the service and building the module page take seconds; far more on a loaded machine.
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});
