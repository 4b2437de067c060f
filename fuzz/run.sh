#!/usr/bin/env bash
# Builds the fuzz targets with clang++ in build-fuzz/ and runs each for the
# given number of seconds, all at once:
#   fuzz/run.sh SECONDS [PROCESSES_PER_TARGET]
# New inputs collect in build-fuzz/corpus/<target>/ (the committed seeds in
# fuzz/corpus/<target>/ are only read), findings in build-fuzz/findings/, and
# each target's log in build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [PROCESSES_PER_TARGET]}
processes=${2:-1}
# libFuzzer takes 0 seconds as no limit at all.
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "fuzz/run.sh: SECONDS must be a whole number of at least 1" >&2
    exit 2
fi

install() { scripts/install-packages.sh "The fuzz targets" "$@"; }
command -v clang++ >/dev/null || install clang
# libFuzzer itself comes in the compiler-rt package of the same version.
if [ ! -e "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; then
    install "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
fi

CXX=clang++ cmake -S fuzz -B build-fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)"

# The readers of outside files take inputs up to 1 MiB, long enough for the
# nesting, the folds and the runs of properties that slow a parser down.
declare -A max_len=([scan_fuzz]=100000 [day_numbers_fuzz]=64 [date_word_fuzz]=24
                   [vcard_fuzz]=1048576 [icalendar_fuzz]=1048576 [check_fuzz]=100000
                   [calendar_import_fuzz]=1048576 [nesting_fuzz]=1048576)
declare -A dict=([scan_fuzz]=fuzz/scan.dict [vcard_fuzz]=fuzz/vcard.dict
                 [icalendar_fuzz]=fuzz/icalendar.dict [check_fuzz]=fuzz/scan.dict
                 [nesting_fuzz]=fuzz/icalendar.dict)
targets=(scan_fuzz day_numbers_fuzz date_word_fuzz vcard_fuzz icalendar_fuzz check_fuzz
         calendar_import_fuzz nesting_fuzz)
mkdir -p build-fuzz/logs
pids=()
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
    args=(-max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10
          -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target/")
    [ -n "${dict[$target]:-}" ] && args+=(-dict="${dict[$target]}")
    ((processes > 1)) && args+=(-fork="$processes")
    "build-fuzz/$target" "${args[@]}" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
        >"build-fuzz/logs/$target.log" 2>&1 &
    pids+=($!)
done

passed=0
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=build-fuzz/logs/$target.log
    if wait "${pids[$i]}"; then
        passed=$((passed + 1))
        result=ok
    else
        failed=$((failed + 1))
        result="FINDING (see $log)"
    fi
    runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | awk '{n += $2} END {print n + 0}')
    # A forking run reports its total only in its progress lines.
    ((runs > 0)) || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
    echo "$target: $runs executions in ${seconds}s: $result"
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
