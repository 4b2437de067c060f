# Real users for the setup tests, sourced by them: each made with useradd
# with a home of its own under $work, and removed with userdel once no
# process of it is left. Other tests make users at the same time, so a locked
# password file is waited for.
# Needs: $work (a directory of the test's own) and a function fail.

users_made=()

# Runs a command that edits the password files until no other holds them.
until_unlocked() {
    local tries=600
    until "$@" 2>"$work/users.err"; do
        grep -qi 'lock' "$work/users.err" || return 1
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# make_user VARIABLE SHELL HOME: a new user with that login shell and an
# empty home; its name goes into VARIABLE.
make_user() {
    local -n made=$1
    local name tries=20
    chmod 755 "$work"
    mkdir -p "$(dirname "$3")"
    chmod 755 "$(dirname "$3")"
    while :; do
        name=nvx$$r$RANDOM
        until_unlocked useradd -M -U -d "$3" -s "$2" "$name" && break
        grep -q 'already exists' "$work/users.err" && ((--tries > 0)) ||
            fail "useradd $name: $(cat "$work/users.err")"
    done
    users_made+=("$name")
    mkdir -p "$3"
    chown "$name:" "$3"
    chmod 755 "$3"
    made=$name
}

# as_user NAME COMMAND...: the command as that user, in a clean environment
# like a login's, with no terminal and no input.
as_user() {
    local name=$1 home
    shift
    home=$(getent passwd "$name" | cut -d: -f6)
    setpriv --reuid="$name" --regid="$name" --init-groups \
        env -i HOME="$home" USER="$name" LOGNAME="$name" PATH=/usr/bin:/bin LANG=C "$@" </dev/null
}

user_gone() { [ -z "$(ps -o pid= -u "$1" 2>/dev/null)" ]; }

# Removes every user made, once its processes have ended.
remove_users() {
    local name tries
    for name in "${users_made[@]}"; do
        tries=600
        until user_gone "$name" || ((--tries == 0)); do sleep 0.05; done
        until_unlocked userdel "$name" || echo "userdel $name: $(cat "$work/users.err")" >&2
    done
    users_made=()
}
