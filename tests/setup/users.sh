# Unprivileged users for the setup tests, sourced by them: a numeric id that
# no password entry names, so that nothing is added to the machine's user
# database, each with a home of its own under $work and a login shell that
# SHELL gives. Needs: $work (a directory of the test's own) and a function fail.

declare -A user_homes user_shells

# A numeric id that neither names a user nor owns a process.
free_id() {
    local id
    while :; do
        id=$((20000 + RANDOM % 40000))
        getent passwd "$id" >/dev/null || getent group "$id" >/dev/null || {
            [ -z "$(ps -o pid= -u "$id" 2>/dev/null)" ] && break
        }
    done
    echo "$id"
}

# make_user VARIABLE SHELL HOME: a new user id with that login shell and an
# empty home; the id goes into VARIABLE.
make_user() {
    local -n made=$1
    local id
    id=$(free_id)
    chmod 755 "$work"
    mkdir -p "$(dirname "$3")" "$3"
    chmod 755 "$(dirname "$3")" "$3"
    chown "$id:$id" "$3"
    user_homes[$id]=$3
    user_shells[$id]=$2
    made=$id
}

# The environment of a login of that user, for env -i.
login_environment() {
    printf '%s\n' HOME="${user_homes[$1]}" USER=nivex LOGNAME=nivex SHELL="${user_shells[$1]}" \
        PATH=/usr/bin:/bin LANG=C
}

# as_user ID COMMAND...: the command as that user, in a clean environment
# like a login's, with no terminal and no input.
as_user() {
    local id=$1
    shift
    local environment
    mapfile -t environment < <(login_environment "$id")
    setpriv --reuid="$id" --regid="$id" --clear-groups env -i "${environment[@]}" "$@" </dev/null
}

user_gone() { [ -z "$(ps -o pid= -u "$1" 2>/dev/null)" ]; }

# Nothing to take out of the user database; the processes are waited for.
remove_users() {
    local id tries
    for id in "${!user_homes[@]}"; do
        tries=600
        until user_gone "$id" || ((--tries == 0)); do sleep 0.05; done
    done
}
