# A CardDAV and CalDAV server for the sync tests, sourced by them: Radicale
# (Debian's python3-radicale) on 127.0.0.1 at a free port, with an address
# book and a calendar of the user "anna" in $work/radicale, started and
# stopped by the test; and vdirsyncer's configuration as docs/sync.md gives it.
# Needs: $work, $source (the source tree) and a function fail.

# Debian's Python, which has Radicale, whatever python3 PATH finds first.
server_python=/usr/bin/python3
server_pid=

# Exits 77 with a message when a part is missing.
need_server_parts() {
    local missing=()
    "$server_python" -c 'import radicale' 2>/dev/null || missing+=("Radicale (python3-radicale)")
    command -v vdirsyncer >/dev/null || missing+=(vdirsyncer)
    command -v curl >/dev/null || missing+=(curl)
    ((${#missing[@]} == 0)) && return
    echo "skipped: not installed: ${missing[*]} (scripts/test.sh installs them)" >&2
    exit 77
}

free_port() {
    "$server_python" -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

start_server() {
    local store=$work/radicale collection name tries=200
    for collection in contacts:VADDRESSBOOK calendar:VCALENDAR; do
        name=${collection%:*}
        mkdir -p "$store/collection-root/anna/$name"
        printf '{"tag": "%s"}' "${collection#*:}" >"$store/collection-root/anna/$name/.Radicale.props"
    done
    port=$(free_port)
    printf '[server]\nhosts = 127.0.0.1:%s\n[auth]\ntype = none\n[storage]\nfilesystem_folder = %s\n[logging]\nlevel = warning\n' \
        "$port" "$store" >"$work/radicale.conf"
    "$server_python" -m radicale --config "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
    server_pid=$!
    server=http://127.0.0.1:$port
    until curl -s -o /dev/null "$server/"; do
        kill -0 "$server_pid" 2>/dev/null || fail "Radicale ended: $(cat "$work/radicale.log")"
        ((--tries)) || fail "Radicale did not answer: $(cat "$work/radicale.log")"
        sleep 0.05
    done
}

stop_server() {
    [ -n "$server_pid" ] || return 0
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
}

# request METHOD PATH [CONTENT-TYPE BODY]: one HTTP request as anna, which
# must succeed.
request() {
    local code
    code=$(curl -s -o "$work/response" -w '%{http_code}' -u anna:secret -X "$1" \
        ${3:+-H "Content-Type: $3"} ${4:+--data-binary "$4"} "$server/anna/$2")
    [[ $code == 2?? ]] || fail "$1 $2: HTTP $code: $(cat "$work/response")"
}

# card UID NAME BDAY
card() {
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%s\r\nFN:%s\r\nN:%s;;;;\r\nBDAY:%s\r\nEND:VCARD\r\n' \
        "$1" "$2" "$2" "$3"
}

# yearly_event UID SUMMARY YYYYMMDD
yearly_event() {
    printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//NIVEX tests//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:%s\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
        "$1" "$3" "$2"
}

put_card() { request PUT "contacts/$1.vcf" text/vcard "$(card "$@")"; }
put_event() { request PUT "calendar/$1.ics" text/calendar "$(yearly_event "$@")"; }

# write_vdirsyncer_config HOME ID: the sync guide's configuration, its url
# pointed at the server, in that home's ~/.config/vdirsyncer/config.
write_vdirsyncer_config() {
    local dir=$1/.config/vdirsyncer
    mkdir -p "$dir"
    sed -n '/^   ```ini$/,/^   ```$/p' "$source/docs/sync.md" | sed '1d;$d;s/^   //' |
        sed -E "s|^url = .*|url = \"$server/\"|" >"$dir/config"
    grep -q '^type = "carddav"$' "$dir/config" && grep -q '^type = "caldav"$' "$dir/config" ||
        fail "docs/sync.md gives no vdirsyncer configuration: $(cat "$dir/config")"
    chmod 600 "$dir/config"
    chown -R "$2:$2" "$1/.config"
}
