#!/usr/bin/env bash
# Times nivex-import, installed from the Release build as the README's
# Install makes it, against `cat` of the same bytes, each input at 1/4, 1/2
# and 1x the 16 MiB that it reads of one file:
#   - a vCard file and an iCalendar file of cards and events as exports write them;
#   - a --sync of a vdir of one card a file, and of one event a file (as
#     vdirsyncer keeps an address book and a calendar), the first sync, into
#     no file, and the next one, with nothing changed; and of 10,000 files
#     of each;
#   - the crafted calendars: many bad properties, many parameters, long
#     folded lines and deep or repeated nesting, each in one component and
#     spread over many.
# Each import is checked once before it is timed. Then RUNS rounds (10 by
# default) take every command of a family in turn, so that a change in the
# machine's load weighs on all of them alike, and the median of each is
# printed. Not part of the tests. Needs about 1 GiB free in /tmp (the
# vdirs' 120,000 small files) and 1.5 GiB of memory.
#   bench/import.sh [RUNS [FAMILY...]]    (FAMILY: a name of the table, such as card-vdir)
# The commands timed are split into words where they run: no name in them holds a space.
# shellcheck disable=SC2086
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
shift $(($# > 0 ? 1 : 0))

[ -x /usr/bin/time ] || scripts/install-packages.sh "The benchmark" time
work=$(mktemp -d /tmp/nivex-import-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The programs as the README's Install makes them: the Release configuration
# with its defaults (a fresh cache), installed.
build="build-bench-import"
cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$work/installed" >/dev/null
import=$work/installed/bin/nivex-import
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cd "$work"
# Timed events are moved to where the user is, as for someone in Berlin.
export TZ=Europe/Berlin

limit=$((16 * 1024 * 1024))
sizes=(quarter half whole)
declare -A budget=([quarter]=$((limit / 4)) [half]=$((limit / 2)) [whole]=$((limit - 4096)))

# Item N falls on day N of a common year, counted from 0 and round again
# after 365: its month in `month`, its day in `left + 1`.
month_day='function month_day(n,   length_of) {
    month = 1; left = n % 365
    split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
    while (left >= length_of[month]) { left -= length_of[month]; month++ }
}'
# A card of about 500 bytes, as exports write them (folded notes, several
# numbers and addresses), with its birthday.
card='function card(n) {
    month_day(n)
    return sprintf("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person Number %d\r\n" \
        "N:Number;Person;%d;;\r\nTEL;TYPE=CELL:+44 20 7946 %04d\r\n" \
        "TEL;TYPE=HOME:+44 20 7946 %04d\r\nEMAIL;TYPE=INTERNET:person%d@example.org\r\n" \
        "ADR;TYPE=HOME:;;%d Example Street;Exampletown;;EX%d 1AB;United Kingdom\r\n" \
        "NOTE:Met at the conference in Lisbon; likes long walks, jazz records and\r\n" \
        "  good coffee. Call before visiting, number %d.\r\n" \
        "BDAY:%04d-%02d-%02d\r\nUID:urn:uuid:%08d-0000-4000-8000-000000000000\r\n" \
        "END:VCARD\r\n", n, n, n % 10000, (n + 7) % 10000, n, n % 500, n % 90, n,
        1940 + n % 70, month, left + 1, n)
}'
# A yearly all-day event of about 560 bytes with a folded DESCRIPTION, a
# LOCATION and an alarm; every other one, when `timed`, at 19:00 in Berlin.
event='function event(n, timed) {
    month_day(n)
    start = timed && n % 2 ? sprintf("DTSTART;TZID=Europe/Berlin:2024%02d%02dT190000\r\n" \
                                     "DTEND;TZID=Europe/Berlin:2024%02d%02dT210000\r\n",
                                     month, left + 1, month, left + 1) \
                           : sprintf("DTSTART;VALUE=DATE:2024%02d%02d\r\n", month, left + 1)
    return sprintf("BEGIN:VEVENT\r\nUID:%d-bench@example.org\r\nDTSTAMP:20240101T120000Z\r\n" \
        "%sRRULE:FREQ=YEARLY\r\n" \
        "SUMMARY:Anniversary number %d of the founding of the society\r\n" \
        "DESCRIPTION:Bring the minutes of the last meeting and the list of mem\r\n" \
        " bers who paid this year; the hall opens at six. Entry %d.\r\n" \
        "LOCATION:Hall %d\\, Example Street\\, Exampletown\r\n" \
        "CATEGORIES:Society,Anniversary\r\nTRANSP:TRANSPARENT\r\n" \
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:Tomorrow\r\n" \
        "END:VALARM\r\nEND:VEVENT\r\n", n, start, n, n, n % 50)
}'
calendar_head='BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//NIVEX//bench//EN\r\n'
# The zone that a CalDAV server sends with each timed event.
berlin='BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n'\
'TZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n'\
'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n'\
'TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n'\
'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n'

contacts() { # bytes
    awk -v limit="$1" "$month_day$card"'BEGIN {
        for (n = 0; size < limit - 600; n++) { c = card(n); printf "%s", c; size += length(c) }
    }'
}
calendar() { # bytes
    awk -v limit="$1" -v head="$calendar_head" "$month_day$event"'BEGIN {
        printf head; size = 60
        for (n = 0; size < limit - 700; n++) { e = event(n, 0); printf "%s", e; size += length(e) }
        printf "END:VCALENDAR\r\n"
    }'
}
# A vdir as vdirsyncer keeps one: a folder of the collection holding a file
# named by its UID for each card, or for each event in a calendar of its own
# (with the zone of a timed one), up to `bytes` in all or `files` files.
vdir() { # cards|events folder bytes files
    mkdir -p "$2/default"
    awk -v kind="$1" -v dir="$2/default" -v limit="$3" -v files="$4" -v head="$calendar_head" \
        -v zone="$berlin" "$month_day$card$event"'BEGIN {
        for (n = 0; n < files && size < limit; n++) {
            if (kind == "cards") {
                text = card(n); name = sprintf("%s/%08d-0000-4000-8000-000000000000.vcf", dir, n)
            } else {
                text = sprintf(head) (n % 2 ? sprintf(zone) : "") event(n, 1) "END:VCALENDAR\r\n"
                name = sprintf("%s/%d-bench@example.org.ics", dir, n)
            }
            printf "%s", text > name; close(name); size += length(text)
        }
    }'
}

# The crafted calendars, each `bytes` long at most. A one-* file puts the
# whole of its kind into one event, which the importer skips past its
# limits; a many-* file spreads it over events that each stay within them
# (64 properties of one name, 32 parameters, 64 KiB a line, 64 deep), so
# that all of it goes to libical.
crafted() { # family bytes
    awk -v family="$1" -v limit="$2" -v head="$calendar_head" "$month_day"'
    function out(text) { printf "%s", text; size += length(text) }
    # Its summary "WHAT N", or none when `what` is empty.
    function event_head(n, what) {
        month_day(n)
        return sprintf("BEGIN:VEVENT\r\nUID:%d-crafted@example.org\r\n" \
                       "DTSTART;VALUE=DATE:2024%02d%02d\r\nRRULE:FREQ=YEARLY\r\n", n, month,
                       left + 1) (what == "" ? "" : sprintf("SUMMARY:%s %d\r\n", what, n))
    }
    function repeat(text, count,   all, i) { all = ""; for (i = 0; i < count; i++) all = all text; return all }
    # `head` and `count` letters after it, folded at 75 bytes a line, as the RFC folds.
    function folded(head, count,   text, line, take) {
        text = head; line = length(head)
        while (count > 0) {
            if (line == 75) { text = text "\r\n "; line = 1 }
            take = 75 - line; if (take > count) take = count
            text = text substr(letters, 1, take); line += take; count -= take
        }
        return text "\r\n"
    }
    BEGIN {
        tail = "END:VEVENT\r\nEND:VCALENDAR\r\n"
        letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvw"
        out(sprintf(head))
        if (family == "bad-one") {
            out(event_head(0, "Many bad ends"))
            while (size < limit - 40) out("DTEND:garbage\r\n")
            out(tail)
        } else if (family == "bad-many" || family == "bad-many-rrule") {
            # RRULE:x is the slowest of the bad properties tried: the most
            # refusals for the bytes; 63 of them beside the good one.
            bad = family == "bad-many" ? repeat("DTEND:garbage\r\n", 64) : repeat("RRULE:x\r\n", 63)
            for (n = 0; size < limit - 1200; n++) out(event_head(n, "Bad ends") bad "END:VEVENT\r\n")
            out("END:VCALENDAR\r\n")
        } else if (family == "params-one") {
            # One line, not folded: its parameters past the 32 and its length past 64 KiB.
            out(event_head(0, "Many parameters") "STATUS")
            while (size < limit - 60) out(";X-P=1")
            out(":CONFIRMED\r\n" tail)
        } else if (family == "params-many" || family == "params-many-value") {
            # An empty VALUE, which libical refuses each time it meets one,
            # is the slowest of the parameters tried.
            line = family == "params-many" ? "STATUS" repeat(";X-P=1", 32) ":CONFIRMED\r\n" \
                                           : "DTEND" repeat(";VALUE=", 32) ":x\r\n"
            lines = repeat(line, 64)
            for (n = 0; size < limit - 14000; n++)
                out(event_head(n, "Many parameters") lines "END:VEVENT\r\n")
            out("END:VCALENDAR\r\n")
        } else if (family == "folded-one") {
            # A summary whose one line is the whole file, put out a piece at a time.
            out(event_head(0, "") "SUMMARY:Long line")
            piece = repeat("\r\n " substr(letters, 1, 74), 1000)
            while (size < limit - length(piece) - 40) out(piece)
            out("\r\n" tail)
        } else if (family == "folded-many") {
            # Each summary, unfolded, just within 64 KiB: its first words and letters.
            for (n = 0; size < limit - 70000; n++) {
                words = sprintf("Long line %d ", n)
                out(event_head(n, "") folded("SUMMARY:" words, 65536 - 8 - length(words)))
                out("END:VEVENT\r\n")
            }
            out("END:VCALENDAR\r\n")
        } else if (family == "nest-deep") {
            # Names that are no tokens and BEGINs with parameters count as well.
            split("BEGIN:\r\n|BEGIN;X=1:VALARM\r\n|BEGIN:X-DEEP\r\n", opening, "|")
            for (n = 0; size < limit - 40; n++) out(opening[n % 3 + 1])
            out("END:VCALENDAR\r\n")
        } else if (family == "nest-repeated") {
            # Each event with components 64 deep in the calendar.
            inner = repeat("BEGIN:\r\nBEGIN;X=1:VALARM\r\nBEGIN:X-DEEP\r\n", 20) "BEGIN:X-DEEP\r\nBEGIN:\r\n"
            outer = "END:\r\nEND:X-DEEP\r\n" repeat("END:X-DEEP\r\nEND:VALARM\r\nEND:\r\n", 20)
            for (n = 0; size < limit - 3000; n++)
                out(event_head(n, "Deep inside") inner outer "END:VEVENT\r\n")
            out("END:VCALENDAR\r\n")
        }
    }'
}

# The families of the table, each with its inputs at every size, the
# commands timed and what each import must say before it is timed.
families=(vcard ics card-vdir card-vdir-again event-vdir event-vdir-again
    card-vdir-10000 card-vdir-10000-again event-vdir-10000 event-vdir-10000-again
    bad-one bad-many bad-many-rrule params-one params-many params-many-value folded-one folded-many
    nest-deep nest-repeated)
(($# == 0)) || families=("$@")
declare -A cat_command import_command expected reset input_note

# A vdir's inputs at one size, or of 10,000 files (the size "10000"); a
# first sync starts each round from no target, a second one finds it synced.
vdir_family() { # family kind size
    local family=$1 kind=$2 size=$3 again=
    [ "${family%-again}" = "$family" ] || again=1
    local dir=$work/$kind-$size files bytes=${budget[$size]:-$limit} count=1000000
    [ "$size" = 10000 ] && count=10000
    [ -d "$dir" ] || vdir "$kind" "$dir" "$bytes" "$count"
    files=$(find "$dir" -type f | wc -l)
    local target=$work/targets/$family-$size/NIVEX.OWN
    mkdir -p "${target%/*}"
    cat_command[$family $size]="find $dir -type f -exec cat {} +"
    import_command[$family $size]="$import --sync --into $target $dir"
    input_note[$family $size]="$files files, $(find "$dir" -type f -printf "%s\n" | awk "{ s += \$1 } END { print s }") bytes"
    if [ -n "$again" ]; then
        "$import" --sync --into "$target" "$dir" 2>/dev/null || true
        expected[$family $size]="0 0 lines added, 0 removed, $files kept"
    else
        reset[$family $size]=$target
        expected[$family $size]="0 $files lines added, 0 removed, 0 kept"
    fi
}

file_family() { # family size
    local family=$1 size=$2 file
    case $family in
    vcard) file=$work/$family-$size.vcf; [ -e "$file" ] || contacts "${budget[$size]}" >"$file" ;;
    ics) file=$work/$family-$size.ics; [ -e "$file" ] || calendar "${budget[$size]}" >"$file" ;;
    *) file=$work/$family-$size.ics; [ -e "$file" ] || crafted "$family" "${budget[$size]}" >"$file" ;;
    esac
    mkdir -p "$work/out/$family-$size"
    cat_command[$family $size]="cat $file"
    import_command[$family $size]="$import --force --out $work/out/$family-$size $file"
    input_note[$family $size]="$(grep -c '^BEGIN:V\(CARD\|EVENT\)' "$file" || true) cards or events, $(wc -l <"$file") lines, $(stat -c %s "$file") bytes"
    case $family in
    vcard | ics | bad-many | params-many | params-many-value | folded-many | nest-repeated)
        expected[$family $size]="0 month files written" ;;
    bad-many-rrule) expected[$family $size]="1 malformed recurrence rule" ;;
    bad-one) expected[$family $size]="1 more than 64 properties of one name" ;;
    params-one) expected[$family $size]="1 more than 32 parameters" ;;
    folded-one) expected[$family $size]="1 a line longer than 64 KiB" ;;
    nest-deep) expected[$family $size]="1 nested more than 64 deep" ;;
    esac
}

sizes_of() { # family
    case $1 in
    *-10000*) echo 10000 ;;
    *) echo "${sizes[@]}" ;;
    esac
}

prepare() { # family
    local size
    for size in $(sizes_of "$1"); do
        case $1 in
        card-vdir*) vdir_family "$1" cards "$size" ;;
        event-vdir*) vdir_family "$1" events "$size" ;;
        *) file_family "$1" "$size" ;;
        esac
    done
}

# Each import, run once, must end as expected: its exit status and a text
# of its summary. Its peak resident memory is kept in `peak`.
declare -A peak
check() { # family
    local size status want text
    for size in $(sizes_of "$1"); do
        [ -z "${reset[$1 $size]:-}" ] || rm -f "${reset[$1 $size]}"
        status=0
        /usr/bin/time -f %M -o peak.txt ${import_command[$1 $size]} >/dev/null 2>check.log ||
            status=$?
        peak[$1 $size]=$(($(tail -n 1 peak.txt) / 1024))
        read -r want text <<<"${expected[$1 $size]}"
        if [ "$status" != "$want" ] || ! grep -qF -- "$text" check.log; then
            echo "$1 at $size: exit $status, not $want with \"$text\":" >&2
            tail -n 5 check.log >&2
            exit 1
        fi
    done
}

# The microseconds of one run, its output thrown away.
run_us() { # command...
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    echo $((${end/./} - ${start/./}))
}

median_ms() { # file of microseconds
    sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# A warm-up round, then RUNS rounds, each taking every command of the
# family in turn: `cat` and the import at each size.
time_family() { # family
    local round size
    for ((round = 0; round <= runs; round++)); do
        for size in $(sizes_of "$1"); do
            [ -z "${reset[$1 $size]:-}" ] || rm -f "${reset[$1 $size]}"
            if ((round == 0)); then
                : >"times-$1-$size-cat"
                : >"times-$1-$size-import"
                ${cat_command[$1 $size]} >/dev/null
                ${import_command[$1 $size]} >/dev/null 2>&1 || true
                continue
            fi
            run_us ${cat_command[$1 $size]} >>"times-$1-$size-cat"
            [ -z "${reset[$1 $size]:-}" ] || rm -f "${reset[$1 $size]}"
            run_us ${import_command[$1 $size]} >>"times-$1-$size-import"
        done
    done
}

echo "machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(free -m | awk '/^Mem/ { printf "%.1f", $2 / 1024 }') GiB, Debian $(cat /etc/debian_version)," \
    "libical $(dpkg-query -W -f '${Version}' libical3 2>/dev/null || echo '(version not known)')," \
    "load $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "compiler: $("$cxx" --version | head -n 1)"
echo "median of $runs rounds, milliseconds; each cell: nivex-import (cat of the same bytes)"
echo
cell() { # family size
    echo "$(median_ms "times-$1-$2-import") ($(median_ms "times-$1-$2-cat"))"
}
sized=() plain=()
for family in "${families[@]}"; do
    prepare "$family"
    check "$family"
    time_family "$family"
    # The aims: a 10,000-card vdir synced in under 1 s, no crafted file under the cap over 5 s.
    case $family in
    card-vdir-10000*) aim=1000 ;;
    vcard | ics | *-vdir*) aim= ;;
    *) aim=5000 ;;
    esac
    last=whole
    [ "$(sizes_of "$family")" = 10000 ] && last=10000
    verdict=$(awk -v t="$(median_ms "times-$family-$last-import")" -v aim="$aim" \
        'BEGIN { print aim == "" ? "-" : t < aim ? "within" : "missed" }')
    if [ "$last" = 10000 ]; then
        plain+=("| $family | ${input_note[$family 10000]} | $(cell "$family" 10000) | ${peak[$family 10000]} MiB | $verdict |")
        continue
    fi
    ratio=$(awk -v a="$(median_ms "times-$family-whole-import")" \
        -v b="$(median_ms "times-$family-quarter-import")" \
        'BEGIN { printf "%.2f %s", a / b, a / b <= 4.5 ? "linear" : "not linear" }')
    sized+=("| $family | $(cell "$family" quarter) | $(cell "$family" half) | $(cell "$family" whole) | $ratio | $verdict | ${peak[$family whole]} MiB |")
done
if ((${#sized[@]})); then
    echo "| Input | 1/4: 4 MiB | 1/2: 8 MiB | 1x: 16 MiB | 1x / 1/4 (linear: <= 4.5) | Aim at 1x | Peak memory at 1x |"
    echo "|---|---|---|---|---|---|---|"
    printf '%s\n' "${sized[@]}"
    echo
fi
if ((${#plain[@]})); then
    echo "| Input | Size | nivex-import (cat) | Peak memory | Aim |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${plain[@]}"
    echo
fi
for family in "${families[@]}"; do
    for size in $(sizes_of "$family"); do
        echo "$family at $size: ${input_note[$family $size]}"
    done
done
