#!/usr/bin/env bash
# Runs every fuzz target built in BUILD_DIR for SECONDS each, from its corpus
# under fuzz/corpus/<target>/, two at a time (TOVAK_FUZZ_PARALLEL). Any crash,
# sanitizer report or hang fails the run; the input that caused it is kept
# under fuzz/findings/. What the fuzzer adds to the corpus goes to a scratch
# directory, so the committed corpus stays as it is.
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
parallel=${TOVAK_FUZZ_PARALLEL:-2}
mkdir -p "$here/findings"
# The targets that read a catalogue take inputs up to 256 KiB, above a
# catalogue at every limit (76 headings, 1199 unit entries, long names; the
# corpus has such seeds): libFuzzer's own cap would follow the largest seed
# and grow slowly from there. The others keep libFuzzer's choice.
catalogue_max_len=262144
# The targets are built with UBSan in its recovering mode: stop at the first
# report, so that it counts as a finding like a crash does.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local target=$1 name
  name=$(basename "$target")
  local corpus="$here/corpus/$name" work
  local -a sizes=()
  case $name in
    fuzz_catalogue_reader | fuzz_catalogue_check | fuzz_table | fuzz_table_command)
      sizes=(-max_len="$catalogue_max_len") ;;
  esac
  work=$(mktemp -d)
  mkdir -p "$corpus"
  if "$target" "${sizes[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$here/findings/$name-" "$work" "$corpus" >"$work.log" 2>&1; then
    printf '%s: %s\n' "$name" "$(grep -E '^stat::number_of_executed_units' "$work.log" | awk '{print $2}') runs, no finding"
    rm -rf "$work" "$work.log"
  else
    printf '%s: FINDING\n' "$name"
    tail -n 40 "$work.log"
    rm -rf "$work"
    return 1
  fi
}
export -f run_one
export here seconds catalogue_max_len

status=0
find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort |
  xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} || status=1
exit $status
