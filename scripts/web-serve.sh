#!/usr/bin/env bash
# Serves the page (python's http.server, with the wasm type) and says how a phone reaches it.
set -euo pipefail
dir=$1 host=$2 port=$3
echo "CityRush on http://127.0.0.1:$port/ (this machine)"
if [ "$host" = "127.0.0.1" ]; then
  echo "For a phone on the same network: WEB_HOST=0.0.0.0 make serve, then open"
else
  echo "From a phone on the same network open"
fi
for ip in $(hostname -I 2>/dev/null); do
  case $ip in *:*) ;; *) echo "  http://$ip:$port/" ;; esac
done
echo "(plain http from another machine: the game plays, but the browser keeps no offline copy;"
echo " that needs https or localhost)"
exec python3 -m http.server "$port" --bind "$host" --directory "$dir"
