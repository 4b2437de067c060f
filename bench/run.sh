#!/usr/bin/env bash
# Builds and installs the release program, makes its inputs and prints, from this one run:
#   1. the median wall time of a typical run against /bin/true and a static "hello",
#   2. the scan of a 1 GiB month file and of a 256 MiB file of near misses
#      against `wc -l` (and `grep -c`), side by side, hot cache,
#   3. the peak resident memory with a 1 KiB and a 1 GiB month file.
# Not part of the tests. Needs about 2.5 GiB free in /tmp.
#   bench/run.sh [RUNS]    (RUNS of the typical run, 300 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-300}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
scripts/install-packages.sh "The benchmark" "${need[@]}"

# Under /tmp whatever TMPDIR says: a data directory holds at most 31 characters.
work=$(mktemp -d /tmp/nivex-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The program as the README's Install makes it: the Release configuration with
# its defaults (a fresh cache), installed.
build=build-bench
cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 >/dev/null
cmake --install "$build" --prefix "$work/installed" >/dev/null
nivex=$work/installed/bin/nivex
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cd "$work" # no NIVEX.EXE here, so no run restamps anything

printf '#include <cstdio>\nint main() { std::puts("hello"); }\n' >hello.cpp
"$cxx" -O2 -static -o hello hello.cpp

# The reported date is 28 June of this year; a weekday flag other than that
# day's digit ('1' Sunday ... '7' Saturday) keeps a date match out of the report.
today_digit=$(($(date -d "$(date +%Y)-06-28" +%w) + 1))
other_digit=$((today_digit % 7 + 1))

# June lines of every day but the 28th unless `matching`, about 60 bytes, CR LF.
june_lines() { # bytes seed matching
    awk -v bytes="$1" -v seed="$2" -v matching="$3" 'BEGIN {
        srand(seed); n = 0; i = 0
        while (n < bytes) {
            day = 1 + int(rand() * 30); if (!matching && day == 28) day = 27
            kind = substr("BSS", 1 + int(rand() * 3), 1)
            line = sprintf("%s06%02d%04d Someone or something notable, line %d.\r", kind, day,
                           1800 + int(rand() * 220), i++)
            print line; n += length(line) + 1
        } }'
}

title() { printf 'NIVEX events and birthdays for June\r\n'; }

mkdir typical small big near
{ title; june_lines 40000 1 1; } >typical/NIVEX.JUN
printf 'My own dates\r\nB0628     My birthday\r\nR00010005 Pay the rent\r\nR06200705 Summer holiday\r\nR12200105 Winter break\r\nS0628    %sOnly on that weekday\r\n' \
    "$today_digit" >typical/NIVEX.OWN
{ title; june_lines 1000 2 1; } >small/NIVEX.JUN
# 1 GiB: 1024 blocks of 1 MiB without a match, the first 300 followed by a
# line of the 28th: 90 reported, 210 left out by their weekday flag.
{ title; june_lines 1048576 3 0; } >block
{
    title
    for ((i = 0; i < 1024; i++)); do
        tail -n +2 block
        if ((i < 90)); then printf 'S06281990 match %d\r\n' "$i"
        elif ((i < 300)); then printf 'S06281990%s other weekday %d\r\n' "$other_digit" "$i"; fi
    done
} >big/NIVEX.JUN
rm block
big_file=big/NIVEX.JUN
big_bytes=$(stat -c %s "$big_file")
# 256 MiB of near misses: every line of the 14th, reported on the 15th, so
# that each line's day differs from the reported day in its last digit only.
{
    title
    awk 'BEGIN { srand(4); n = 0; i = 0
        while (n < 268435456) {
            kind = substr("BSS", 1 + int(rand() * 3), 1)
            line = sprintf("%s0614%04d Someone or something notable, line %d.\r", kind,
                           1800 + int(rand() * 220), i++)
            print line; n += length(line) + 1
        } }'
} >near/NIVEX.JUN
near_file=near/NIVEX.JUN
near_bytes=$(stat -c %s "$near_file")

typical_cmd="$nivex NOPAUSE DIR $work/typical 0628"
big_cmd="$nivex NOPAUSE DIR $work/big 0628"
small_cmd="$nivex NOPAUSE DIR $work/small 0628"
near_cmd="$nivex NOPAUSE DIR $work/near 0615"
[ "$($typical_cmd | grep -c '^   My birthday')" = 1 ] || { echo "the typical run did not report" >&2; exit 1; }
[ "$($big_cmd | grep -c '^   In 1990 match')" = 90 ] || { echo "the 1 GiB run did not report its 90 lines" >&2; exit 1; }
[ "$($near_cmd | grep -c '^Nothing has ever happened today')" = 1 ] || { echo "the near-miss run reported a line" >&2; exit 1; }

# Median wall times in seconds, one command per line, in the order given,
# output to /dev/null.
medians() { # runs warmup command...
    local runs=$1 warmup=$2
    shift 2
    if command -v hyperfine >/dev/null; then
        hyperfine -N --style none --output=null --warmup "$warmup" --runs "$runs" \
            --export-csv medians.csv "$@" >/dev/null 2>>hyperfine.log
        awk -F, 'NR > 1 { print $4 }' medians.csv
    else
        local command i
        for command in "$@"; do
            for ((i = 0; i < warmup; i++)); do $command >/dev/null; done
            for ((i = 0; i < runs; i++)); do
                local start=$EPOCHREALTIME
                $command >/dev/null
                awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { print end - start }'
            done | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
        done
    fi
}

# Median wall times in milliseconds of commands run in turn, RUNS rounds,
# output to a pipe; one command per line, in the order given. Taken in
# turn, a change in the machine's load weighs on all of them alike.
side_by_side() { # runs command...
    local runs=$1 i command start
    shift
    for ((i = 0; i < runs; i++)); do
        for command in "$@"; do
            start=$EPOCHREALTIME
            $command | cat >/dev/null
            echo "$command|$(awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { print (end - start) * 1000 }')"
        done
    done >side.txt
    for command in "$@"; do
        awk -F'|' -v c="$command" '$1 == c { print $2 }' side.txt | sort -g |
            awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
    done
}

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# Five rounds of a fifth of the runs each, so that a change in the machine's
# load during the runs weighs on all three alike; each figure is the middle
# of its five round medians.
for ((round = 0; round < 5; round++)); do
    medians $((runs / 5)) 20 /bin/true "$work/hello" "$typical_cmd" | paste -sd ' '
done >rounds
middle() { cut -d ' ' -f "$1" rounds | sort -g | sed -n 3p; }
typical=("$(middle 1)" "$(middle 2)" "$(middle 3)")
# A pipe here: GNU grep stops at its first match when its output is /dev/null.
for command in "wc -l $big_file" "$big_cmd" "wc -l $near_file" "$near_cmd"; do
    $command | cat >/dev/null # into the page cache
done
mapfile -t scan < <(side_by_side 21 "wc -l $big_file" "$big_cmd" "wc -l $near_file" "$near_cmd")
mapfile -t grep_scan < <(side_by_side 5 "grep -c 0628 $big_file")
small_peak=$(peak_kib $small_cmd)
big_peak=$(peak_kib $big_cmd)

ms() { awk -v t="$1" 'BEGIN { printf "%.3f ms", t * 1000 }'; }
whole_ms() { awk -v t="$1" 'BEGIN { printf "%.0f ms", t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1), $(free -g | awk '/^Mem/ { print $2 }') GiB"
echo "compiler: $("$cxx" --version | head -n 1)"
echo
echo "1. typical run (40 KB month file + personal file), median of $runs in 5 rounds:"
echo "   nivex $(ms "${typical[2]}")   /bin/true $(ms "${typical[0]}")   static hello $(ms "${typical[1]}")"
echo "   nivex / true = $(ratio "${typical[2]}" "${typical[0]}")   nivex / hello = $(ratio "${typical[2]}" "${typical[1]}")   (target: <= 1.05 against true)"
echo "2. scans side by side, hot cache, output to a pipe, median of 21 rounds:"
echo "   $((big_bytes / 1048576)) MiB: nivex $(whole_ms "${scan[1]}")   wc -l $(whole_ms "${scan[0]}")   grep -c $(whole_ms "${grep_scan[0]}") (5 rounds)"
echo "   nivex / wc -l = $(ratio "${scan[1]}" "${scan[0]}")   nivex / grep -c = $(ratio "${scan[1]}" "${grep_scan[0]}")   (target: <= 1.3 against wc -l)"
echo "   $((near_bytes / 1048576)) MiB of near misses: nivex $(whole_ms "${scan[3]}")   wc -l $(whole_ms "${scan[2]}")"
echo "   nivex / wc -l = $(ratio "${scan[3]}" "${scan[2]}")   (target: <= 1.4)"
echo "3. peak resident memory:"
echo "   1 KiB file $small_peak KiB   1 GiB file $big_peak KiB   difference $((big_peak - small_peak)) KiB   (target: < 1024 KiB, within 64 KiB)"
