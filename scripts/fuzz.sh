#!/usr/bin/env bash
# Fuzzes the host's parsers of outside input (host/fuzz): each target for a given time, several at once.
#
#   scripts/fuzz.sh                       every target for 60 s, 4 at a time
#   scripts/fuzz.sh -t 1200 -j 6          every target for 20 minutes, 6 at a time
#   scripts/fuzz.sh -t 300 minisign ...   only the targets named
#
# Builds the sanitizer build first (make sanitize). What the fuzzer learns is kept in build/fuzz/corpus/<target>
# (the seeds in host/fuzz/corpus/<target> are read too, never written); inputs that crash or break a property
# land in build/fuzz/findings/<target>/ and the log of each run in build/fuzz/logs/<target>.log. The end is a
# table of the executions and findings per target; the status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=4
while getopts "t:j:h" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

make -s sanitize >/dev/null
binaries=build/sanitize/host/fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  for seeds in host/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
for target in "${targets[@]}"; do
  [ -x "$binaries/${target}_fuzzer" ] || { echo "No fuzz target $target (in $binaries)" >&2; exit 2; }
done

# The largest input each target is given: what its files can sensibly be (a settings file is up to 16 KiB,
# a package's tar blocks are 512 bytes each).
max_length() {
  case $1 in
    settings_file) echo 20000 ;;
    package_extractor) echo 16384 ;;
    page_commands | update_manifest | compositor_report | sway_tree) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local target=$1
  local corpus=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  local options=(-max_total_time="$seconds" -max_len="$(max_length "$target")" -timeout=10 -rss_limit_mb=2048
                 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "host/fuzz/dictionaries/$target.dict" ] && options+=(-dict="host/fuzz/dictionaries/$target.dict")
  # A finding ends the run; the status says so and the table below counts it.
  "$binaries/${target}_fuzzer" "${options[@]}" "$corpus" "host/fuzz/corpus/$target" \
    >"build/fuzz/logs/$target.log" 2>&1 || true
}

mkdir -p build/fuzz/logs
started=$(date +%s)
marker=$(mktemp)
echo "Fuzzing ${targets[*]} for $seconds s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

found=0
printf '\n%-22s %14s %10s %8s  %s\n' target executions exec/s corpus findings
for target in "${targets[@]}"; do
  log=build/fuzz/logs/$target.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "build/fuzz/corpus/$target" -type f | wc -l)
  new=$(find "build/fuzz/findings/$target" -type f -newer "$marker" | sort)
  if [ -n "$new" ]; then
    found=1
    printf '%-22s %14s %10s %8s  %s\n' "$target" "${executions:-?}" "${rate:-?}" "$corpus" "$(echo "$new" | wc -l) (see $log)"
    echo "$new" | sed 's/^/    /'
  else
    printf '%-22s %14s %10s %8s  %s\n' "$target" "${executions:-?}" "${rate:-?}" "$corpus" none
  fi
done
rm -f "$marker"
echo "Took $(($(date +%s) - started)) s"
exit $found
