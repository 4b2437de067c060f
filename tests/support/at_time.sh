#!/usr/bin/env bash
# at_time.sh 'YYYY-MM-DD hh:mm:ss' COMMAND [ARG...]: runs the command with
# libfaketime's clock starting at that local time. The library is preloaded
# directly rather than through the faketime wrapper, whose shared-memory
# files, left behind by a killed run, refuse a later run that gets the same
# process ID.
set -eu
lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
    /usr/local/lib/faketime/libfaketime.so.1; do
    if [ -e "$candidate" ]; then lib=$candidate; break; fi
done
[ -n "$lib" ] || { echo "libfaketime is not installed" >&2; exit 77; }
when=$1
shift
LD_PRELOAD="$lib${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="@$when" exec "$@"
