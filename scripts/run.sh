#!/usr/bin/env bash
# make run: a window when a display exists, otherwise the headless demo.
set -euo pipefail
build=$1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/app/cityrush" ] && "$build/app/cityrush" --has-window 2>/dev/null; then
  exec "$build/app/cityrush"
fi
echo "No display found: running the headless demo instead of a window."
exec "$build/app/cityrush" --headless --demo
