#!/usr/bin/env bash
# Two writers store records into one file at the same time: every value reported stored
# must be in the file. Then one process holds the writers' lock: a write waits for it,
# gives up, says why, and leaves the file byte for byte; once the holder is killed, the
# lock is free at once.
set -euo pipefail
writer=$1
per=${2:-300}
dir=$(mktemp -d)
holder=
trap '[[ -n $holder ]] && kill -KILL "$holder" 2>/dev/null; rm -rf "$dir"' EXIT

"$writer" init "$dir"
"$writer" store "$dir" A "$per" >"$dir/a.out" 2>"$dir/a.err" &
a=$!
"$writer" store "$dir" B "$per" >"$dir/b.out" 2>"$dir/b.err" &
b=$!
wait "$a" "$b"
read -r storedA medianA longestA <"$dir/a.out"
read -r storedB medianB longestB <"$dir/b.out"
foundA=$("$writer" count "$dir" A "$per")
foundB=$("$writer" count "$dir" B "$per")
echo "two writers: A stored $storedA, found $foundA (a write took ${medianA} ms typically, ${longestA} ms at most);" \
  "B stored $storedB, found $foundB (${medianB} ms, ${longestB} ms)"
cat "$dir/a.err" "$dir/b.err"
if ((storedA != per || storedB != per || foundA != per || foundB != per)); then
  echo "values were lost or refused"
  exit 1
fi
# The lines that were there before the writers stand as they were.
grep -q '^keep = this "as is"$' "$dir/Config/Pelset.dll"

# A holder of the lock keeps a writer out.
cp "$dir/Config/Pelset.dll" "$dir/before"
"$writer" hold "$dir" >"$dir/hold.out" &
holder=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $dir/hold.out ]] && break
  sleep 0.05
done
[[ $(cat "$dir/hold.out") == held ]]
start=$(date +%s%N)
if "$writer" once "$dir" 2>"$dir/once.err"; then
  echo "a write went through while another process held the lock"
  exit 1
fi
waited=$((($(date +%s%N) - start) / 1000000))
echo "with the lock held: gave up after $waited ms: $(cat "$dir/once.err")"
grep -q "locked by another program for more than 5 seconds" "$dir/once.err"
cmp "$dir/before" "$dir/Config/Pelset.dll"
((waited >= 5000 && waited < 8000))

# Killed, the holder lets go: the next write goes through at once.
kill -KILL "$holder"
wait "$holder" 2>/dev/null || true
holder=
start=$(date +%s%N)
"$writer" once "$dir"
echo "after the holder was killed: a write took $((($(date +%s%N) - start) / 1000000)) ms"
