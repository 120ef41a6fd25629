#!/usr/bin/env bash
# Runs every fuzz_* target of the fuzz build for FUZZ_SECONDS each, seeded from tests/fuzz/corpus/<name>.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=$(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' 2>/dev/null | sort)
if [ -z "$targets" ]; then
  echo "no fuzz targets"
  exit 0
fi
# Ours come last so that they win over whatever the caller set.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1"
passed=0; failed=0
for t in $targets; do
  name=$(basename "$t"); name=${name#fuzz_}
  seed=tests/fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$seed" ] && cp -r "$seed"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  # A crashing input is kept beside the log, not in the source tree.
  if "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix="$build/fuzz_$name-" \
       "$work" > "$build/fuzz_$name.log" 2>&1; then
    passed=$((passed+1))
  else
    failed=$((failed+1)); tail -n 40 "$build/fuzz_$name.log"
  fi
  rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
