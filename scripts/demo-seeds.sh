#!/bin/sh
# Plays the whole headless demo on seeds FIRST..LAST (default 1..40), JOBS at a time (default 8),
# and prints one line per seed: its exit code, game and wall seconds, and the summary's verdict.
# Exits 0 only when every seed passed.
#   scripts/demo-seeds.sh [FIRST [LAST [JOBS]]]
set -u
first=${1:-1}
last=${2:-40}
jobs=${3:-8}
bin=${CITYRUSH:-build/release/app/cityrush}
out=$(mktemp -d)
seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c '
  d=$(mktemp -d)
  start=$(date +%s.%N)
  "$0" --headless --data-dir "$d" --demo --seed {} >"$1/{}.log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  echo "$rc $(echo "$end - $start" | bc)" >"$1/{}.rc"
  rm -rf "$d"' "$bin" "$out"
failed=0
for s in $(seq "$first" "$last"); do
  set -- $(cat "$out/$s.rc")
  game=$(grep -o "^demo *[0-9.]*s" "$out/$s.log" | tail -1 | grep -o "[0-9.]*")
  verdict=$(grep "^demo: [0-9]* of [0-9]* stages" "$out/$s.log" | tail -1)
  nowayline=$(grep "^demo: the player had no way on" "$out/$s.log" | tail -1)
  printf 'seed %3s  exit %s  game %6ss  wall %5.1fs  %s %s\n' "$s" "$1" "$game" "$2" "$verdict" "$nowayline"
  [ "$1" = 0 ] || failed=$((failed + 1))
done
echo "logs: $out"
echo "$failed of $((last - first + 1)) seeds failed"
[ "$failed" = 0 ]
