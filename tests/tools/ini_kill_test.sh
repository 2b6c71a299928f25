#!/usr/bin/env bash
# Kills a records writer with SIGKILL at random moments, many times over. After every
# kill the records file must be whole: exactly the state after some number of writes,
# never fewer than before the kill.
set -euo pipefail
writer=$1
rounds=${2:-40}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$writer" init "$dir"
seen=0
for ((round = 1; round <= rounds; round++)); do
  "$writer" write "$dir" &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 80 + 1)))"
  if ! kill -KILL "$pid" 2>/dev/null; then
    echo "round $round: the writer stopped by itself"
    exit 1
  fi
  { wait "$pid" || true; } 2>/dev/null
  if ! now=$("$writer" check "$dir"); then
    echo "round $round: torn records file"
    exit 1
  fi
  if ((now < seen)); then
    echo "round $round: the file went back from $seen to $now writes"
    exit 1
  fi
  seen=$now
done
echo "$rounds kills, $seen writes, the file whole after each"
((seen > 0))
