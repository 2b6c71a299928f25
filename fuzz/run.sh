#!/usr/bin/env bash
# Builds the INI fuzzer with clang's libFuzzer (sanitizers on, no Qt) and runs it for a
# bounded time on the seed corpus. Usage: fuzz/run.sh [seconds]. Exits non-zero on a
# crash, leaving the input in $FUZZ_ARTIFACTS; exits 77 (skipped) without clang++.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-20}
cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: $cxx not found, skipping"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=${FUZZ_ARTIFACTS:-$root/artifacts/fuzz}
mkdir -p "$artifacts" "$work/corpus"

"$cxx" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$here/ini_fuzz.cpp" "$root/src/platform/ini.cpp" "$root/src/platform/paths.cpp" \
  -o "$work/ini_fuzz"

# New inputs go to the scratch corpus; the seeds in the tree are only read. A failure must
# not exit with 77, which CTest takes for "skipped".
"$work/ini_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
  -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$artifacts/" "$work/corpus" "$here/corpus"
