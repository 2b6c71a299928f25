#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer (sanitizers on) and runs it for a bounded
# time on its seed corpus. Usage: fuzz/run.sh [seconds] [ini|picture|tune].
#   ini      the INI routines (no Qt), seeds in fuzz/corpus
#   picture  the picture readers (ours and the toolkit's) and the cutter, against Qt6Gui and libpng (neither is
#            instrumented), seeds in fuzz/picture-corpus
#   tune     the tune reader, and the tunes it takes played by libfluidsynth when it is
#            installed (not instrumented), seeds in fuzz/tune-corpus
# Exits non-zero on a crash, hang or sanitizer report, leaving the input in
# $FUZZ_ARTIFACTS; exits 77 (skipped) without clang++ (or, for picture, without Qt6Gui; for
# tune, without FluidSynth's header).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-20}
target=${2:-ini}
cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: $cxx not found, skipping"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=${FUZZ_ARTIFACTS:-$root/artifacts/fuzz}/$target
mkdir -p "$artifacts" "$work/corpus"

flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root/src")
case "$target" in
  ini)
    "$cxx" "${flags[@]}" "$here/ini_fuzz.cpp" "$root/src/platform/ini.cpp" "$root/src/platform/data_file.cpp" "$root/src/platform/paths.cpp" "$root/src/forms/text.cpp" \
      -o "$work/fuzz"
    seeds=$here/corpus
    max_len=4096
    ;;
  picture)
    if ! qt=$(pkg-config --cflags --libs Qt6Gui libpng 2>/dev/null); then
      echo "fuzz: Qt6Gui or libpng not found by pkg-config, skipping"
      exit 77
    fi
    # shellcheck disable=SC2206  # pkg-config output is meant to split into words
    qt=($qt)
    "$cxx" "${flags[@]}" -fPIC "$here/picture_fuzz.cpp" "$root/src/platform/pictures.cpp" "$root/src/view/picture_reader.cpp" \
      "$root/src/platform/data_file.cpp" "$root/src/platform/paths.cpp" "$root/src/forms/text.cpp" "${qt[@]}" -o "$work/fuzz"
    seeds=$here/picture-corpus
    max_len=16384
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    # Every broken input makes the PNG reader warn; the warnings are expected, not findings.
    export QT_LOGGING_RULES=${QT_LOGGING_RULES:-default.warning=false}
    ;;
  tune)
    if ! fluid=$(pkg-config --cflags fluidsynth 2>/dev/null); then
      echo "fuzz: FluidSynth's header not found by pkg-config, skipping"
      exit 77
    fi
    # shellcheck disable=SC2206  # pkg-config output is meant to split into words
    fluid=($fluid)
    "$cxx" "${flags[@]}" "${fluid[@]}" "$here/tune_fuzz.cpp" "$root/src/platform/midi_file.cpp" \
      "$root/src/platform/data_file.cpp" "$root/src/platform/paths.cpp" "$root/src/platform/soundfont_subset.cpp" \
      "$root/src/platform/fluidsynth_library.cpp" "$root/src/forms/text.cpp" -ldl -o "$work/fuzz"
    seeds=$here/tune-corpus
    max_len=4096
    ;;
  *)
    echo "fuzz: unknown target '$target' (ini, picture or tune)" >&2
    exit 2
    ;;
esac

# New inputs go to the scratch corpus; the seeds in the tree are only read. A failure must
# not exit with 77, which CTest takes for "skipped". A fixed seed makes every bounded run
# try the same inputs first, so what CI finds was found here first (FUZZ_SEED=0: random).
"$work/fuzz" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$artifacts/" \
  "$work/corpus" "$seeds"
