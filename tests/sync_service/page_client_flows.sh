#!/usr/bin/env bash
# The page's sync-service client against the built service over HTTPS, in Node and in Chromium; run through
# run_service_tests.sh, which makes the run's certificate authority that Node then trusts.
# Usage: page_client_flows.sh PROGRAM WEB_DIR
set -euo pipefail
export TESSAVORIN_SYNC_PROGRAM=$1
export NODE_EXTRA_CA_CERTS=$TESSAVORIN_SYNC_TEST_CA
cd "$2"
exec npx vitest run --config vitest.service.config.ts
