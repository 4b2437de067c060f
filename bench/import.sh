#!/usr/bin/env bash
# Times nivex-import, as the Release build makes it, on a vCard file and an
# iCalendar file of just under 16 MiB each (the most it reads), against
# `cat` of the same file; hot cache, median of RUNS (10 by default).
# Not part of the tests. Needs about 100 MiB free in /tmp.
#   bench/import.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}

command -v hyperfine >/dev/null || scripts/install-packages.sh "The benchmark" hyperfine

work=$(mktemp -d /tmp/nivex-import-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

build=build-bench-import
cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target nivex-import >/dev/null
import=$PWD/$build/tools/nivex-import
cd "$work"

limit=$((16 * 1024 * 1024))
# Item N falls on day N of a common year, counted from 0 and round again
# after 365: its month in `month`, its day in `left + 1`.
month_day='function month_day(n,   length_of) {
    month = 1; left = n % 365
    split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
    while (left >= length_of[month]) { left -= length_of[month]; month++ }
}'
# Cards and events of about 500 bytes, as exports write them (folded notes,
# several numbers and addresses), each with its date; 90 or so on each day
# of the year, so that no day holds more lines than a run can show.
awk -v limit="$limit" "$month_day"'
BEGIN {
    note = "Met at the conference in Lisbon; likes long walks, jazz records and"
    for (n = 0; size < limit - 600; n++) {
        month_day(n)
        card = sprintf("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person Number %d\r\n" \
                       "N:Number;Person;%d;;\r\nTEL;TYPE=CELL:+44 20 7946 %04d\r\n" \
                       "TEL;TYPE=HOME:+44 20 7946 %04d\r\nEMAIL;TYPE=INTERNET:person%d@example.org\r\n" \
                       "ADR;TYPE=HOME:;;%d Example Street;Exampletown;;EX%d 1AB;United Kingdom\r\n" \
                       "NOTE:%s\r\n  good coffee. Call before visiting, number %d.\r\n" \
                       "BDAY:%04d-%02d-%02d\r\nUID:urn:uuid:%08d-0000-4000-8000-000000000000\r\n" \
                       "END:VCARD\r\n", n, n, n % 10000, (n + 7) % 10000, n, n % 500, n % 90,
                       note, n, 1940 + n % 70, month, left + 1, n)
        printf "%s", card
        size += length(card)
    }
}' >contacts.vcf
awk -v limit="$limit" "$month_day"'
BEGIN {
    printf "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//NIVEX//bench//EN\r\n"
    size = 60
    for (n = 0; size < limit - 600; n++) {
        month_day(n)
        event = sprintf("BEGIN:VEVENT\r\nUID:%d-bench@example.org\r\nDTSTAMP:20240101T120000Z\r\n" \
                        "DTSTART;VALUE=DATE:2024%02d%02d\r\nRRULE:FREQ=YEARLY\r\n" \
                        "SUMMARY:Anniversary number %d of the founding of the society\r\n" \
                        "DESCRIPTION:Bring the minutes of the last meeting and the list of mem\r\n" \
                        " bers who paid this year; the hall opens at six. Entry %d.\r\n" \
                        "LOCATION:Hall %d\\, Example Street\\, Exampletown\r\n" \
                        "CATEGORIES:Society,Anniversary\r\nTRANSP:TRANSPARENT\r\n" \
                        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:Tomorrow\r\n" \
                        "END:VALARM\r\nEND:VEVENT\r\n", n, month, left + 1, n, n, n % 50)
        printf "%s", event
        size += length(event)
    }
    printf "END:VCALENDAR\r\n"
}' >calendar.ics

# Each import must give its lines before it is timed.
for input in contacts.vcf calendar.ics; do
    mkdir -p "out-$input"
    if ! "$import" --force --out "out-$input" "$input" 2>"check-$input.log"; then
        cat "check-$input.log" >&2
        exit 1
    fi
done

median() { # file
    hyperfine -N --style none --warmup 2 --runs "$runs" --export-csv times.csv \
        "cat $1" "$import --force --out out-$1 $1" >/dev/null 2>>hyperfine.log
    awk -F, 'NR > 1 { printf "%.1f ", $4 * 1000 } END { print "" }' times.csv
}

for input in contacts.vcf calendar.ics; do
    read -r cat_ms import_ms < <(median "$input")
    items=$(grep -c '^BEGIN:V\(CARD\|EVENT\)' "$input")
    printf '%s: %.1f MiB, %d items: nivex-import %s ms, cat %s ms: %.0fx cat\n' "$input" \
        "$(echo "$(stat -c %s "$input") / 1048576" | bc -l)" "$items" "$import_ms" "$cat_ms" \
        "$(echo "$import_ms / $cat_ms" | bc -l)"
done
