#!/usr/bin/env bash
# The page's figures in headless chromium (bench/web_page.mjs): builds the
# page with scripts/web first. KV_BUILD_DIR names the native build folder
# (default build). Exit status 1 when a figure is over its limit, 2 when the
# figures could not be taken.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export KV_NATIVE_BUILD="${KV_BUILD_DIR:-$root/build}"
source "$root/scripts/deps.sh"
kv_packages+=(chromium)
kv_install_deps >/dev/null || exit 2
"$root/scripts/web" >/dev/null || exit 2
cmake --build "$KV_NATIVE_BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target korview >/dev/null || exit 2
cd "$root/tests/web"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null || exit 2
KV_SITE="$root/build-web/site" node "$root/bench/web_page.mjs"
