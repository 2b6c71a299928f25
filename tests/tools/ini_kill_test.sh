#!/usr/bin/env bash
# Kills a records writer with SIGKILL at random moments, many times over. After every
# kill the records file must be whole: exactly the state after some number of writes,
# never fewer than before the kill. At the end one more write clears away the temporary
# files that the killed writers left.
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
left=$(find "$dir/Config" -mindepth 1 -name '.*' ! -name .Pelset.dll.lock | wc -l)
"$writer" once "$dir"
others=$(find "$dir/Config" -mindepth 1 ! -name Pelset.dll ! -name .Pelset.dll.lock | wc -l)
if ((others > 0)); then
  echo "a later write left $others other files in the Config folder:"
  ls -a "$dir/Config"
  exit 1
fi
echo "$rounds kills, $seen writes, the file whole after each; $left temporary files left, then cleared"
((seen > 0))
