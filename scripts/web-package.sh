#!/usr/bin/env bash
# Lays out the page: the game's .js/.wasm/.data next to web/'s page, manifest and service worker,
# whose cache is named after this build. Prints the download size (compressed as a server would).
set -euo pipefail
from=$1 out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
cp "$from/cityrush.js" "$from/cityrush.wasm" "$from/cityrush.data" "$out/"
cp "$root/web/index.html" "$root/web/shell.js" "$root/web/manifest.webmanifest" "$root/web/icon.svg" "$out/"
stamp=$(cat "$out"/cityrush.* "$out"/shell.js "$out"/index.html | sha1sum | cut -c1-12)
sed "s/@BUILD@/$stamp/" "$root/web/sw.js" >"$out/sw.js"
total=0
for f in "$out"/*; do total=$((total + $(gzip -9c "$f" | wc -c))); done
echo "web: $out ready, $(du -cb "$out"/* | tail -1 | cut -f1) bytes, $total bytes gzip-compressed"
