#!/usr/bin/env bash
# The browser test (tests/web/browser_test.js) on the page in build/web: Debian's chromium,
# driven over its DevTools protocol with Debian's node-ws. Screenshots go to $WEB_SHOTS when set.
set -euo pipefail
dir=${1:-build/web}
root=$(cd "$(dirname "$0")/.." && pwd)
export NODE_PATH=/usr/share/nodejs
exec node "$root/tests/web/browser_test.js" "$dir" "${WEB_SHOTS:-}"
