#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on the
# seed corpus and the kept regressions. Prints one line per target with its
# executions and result, and exits 1 when any target found something (its
# input is left under BUILD/fuzz-artifacts/).
#
#   fuzz/run.sh [BUILD [SECONDS_PER_TARGET [JOBS]]]     (build-fuzz, 30, nproc)
set -uo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-fuzz}
seconds=${2:-30}
jobs=${3:-$(nproc)}
targets=(cardfile lvtool source import keys screen pane)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, fuzz targets skipped"
  exit 0
fi
mkdir -p "$build"
# Quiet unless the build fails; LV_WERROR=ON (make fuzz under CI) makes warnings errors.
if ! { cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DLV_FUZZ=ON -DLV_WERROR="${LV_WERROR:-OFF}" &&
       cmake --build "$build" --target fuzz_targets lvtool -j "$jobs"; } >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi
if [[ ! -x $build/fuzz/fuzz_cardfile ]]; then
  echo "fuzz: this clang has no libFuzzer, fuzz targets skipped"
  exit 0
fi

seeds=$build/fuzz-seeds
"$root/fuzz/make-corpus.sh" "$build/lvtool" "$seeds" >/dev/null || exit 1
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

dict_of() {
  case $1 in
    cardfile | lvtool) echo "$root/fuzz/cardfile.dict" ;;
    source) echo "$root/fuzz/source.dict" ;;
    import) echo "$root/fuzz/import.dict" ;;
    keys | pane) echo "$root/fuzz/keys.dict" ;;
  esac
}

status=0
summary=()
for t in "${targets[@]}"; do
  work=$build/fuzz-corpus/$t
  log=$build/fuzz-logs/$t.log
  mkdir -p "$work"
  dict=$(dict_of "$t")
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/fuzz-artifacts/$t-")
  [[ -n $dict ]] && args+=(-dict="$dict")
  inputs=("$work" "$seeds/$t")
  [[ -d $root/fuzz/regressions/$t ]] && inputs+=("$root/fuzz/regressions/$t")
  "$build/fuzz/fuzz_$t" "${args[@]}" "${inputs[@]}" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((rc == 0)); then
    result="no findings"
  else
    result="FINDING (exit $rc), see $log and $build/fuzz-artifacts/"
    status=1
  fi
  summary+=("fuzz_$t: ${runs:-?} executions in ${seconds} s, $(find "$work" -type f | wc -l) corpus units, $result")
done
printf '%s\n' "${summary[@]}" | tee "$build/fuzz-summary.txt"
exit $status
