#!/usr/bin/env bash
# The web page's tests: tests/web/run.sh WEB_BUILD NATIVE_BUILD (build/web and build/native). The
# page's server's answers to its command line, the module's frames against the native engine's
# under node, then the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."

[ $# -eq 2 ] || { echo "usage: $0 WEB_BUILD NATIVE_BUILD" >&2; exit 2; }
export PLASMA_PAGE=$1/page PLASMA_NATIVE_TOOLS=$2/tools
for needed in "$PLASMA_PAGE/plasma32.wasm" "$PLASMA_NATIVE_TOOLS/frames_rgb32" "$PLASMA_NATIVE_TOOLS/frame_match32"; do
    [ -e "$needed" ] || { echo "FAIL: $needed is not built" >&2; exit 1; }
done
exec node --test tests/web/server.test.mjs tests/web/module.test.mjs tests/web/page.test.mjs
