#!/usr/bin/env bash
# install-packages.sh WHAT PACKAGE...: installs Debian packages with apt-get
# when run as root; otherwise says which are needed (for WHAT) and fails.
set -euo pipefail
what=$1
shift
(($#)) || exit 0
if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
else
    echo "$what need: $*" >&2
    echo "Install them with: sudo apt-get install $*" >&2
    exit 1
fi
