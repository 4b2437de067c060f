#!/usr/bin/env bash
# Installs what the tests need when it is missing, builds with warnings as
# errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
# The tests preload the library itself, not the faketime wrapper.
dpkg -s libfaketime >/dev/null 2>&1 || missing+=(libfaketime)
command -v tmux >/dev/null || missing+=(tmux)
# The login tests run zsh and fish as login shells (and skip a shell that is missing).
command -v zsh >/dev/null || missing+=(zsh)
command -v fish >/dev/null || missing+=(fish)
# nivex-setup's tests run ksh93, mksh and tcsh users too.
command -v ksh93 >/dev/null || missing+=(ksh)
command -v mksh >/dev/null || missing+=(mksh)
command -v tcsh >/dev/null || missing+=(tcsh)
# The completion tests load bash's completions through bash-completion.
[ -r /usr/share/bash-completion/bash_completion ] || missing+=(bash-completion)
command -v clang-format >/dev/null || missing+=(clang-format)
command -v groff >/dev/null || missing+=(groff-base)
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
# The layer check and some data tests are Python.
command -v python3 >/dev/null || missing+=(python3)
dpkg -s libgtest-dev >/dev/null 2>&1 || missing+=(libgtest-dev)
# The Debian package's test records library dependencies with dpkg-shlibdeps.
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
# The package must pass lintian with no error and no warning.
command -v lintian >/dev/null || missing+=(lintian)
# nivex-import reads iCalendar files through libical, found with pkg-config.
command -v pkg-config >/dev/null || missing+=(pkg-config)
dpkg -s libical-dev >/dev/null 2>&1 || missing+=(libical-dev)
# The sync tests fetch from a real Radicale server with a real vdirsyncer, and
# check the timer's units with systemd-analyze; Radicale is Debian's module,
# for Debian's own python3.
dpkg -s python3-radicale >/dev/null 2>&1 || missing+=(python3-radicale)
command -v vdirsyncer >/dev/null || missing+=(vdirsyncer)
command -v curl >/dev/null || missing+=(curl)
command -v systemd-analyze >/dev/null || missing+=(systemd)
# systemd-analyze verify looks up the units' manual pages with man.
command -v man >/dev/null || missing+=(man-db)
# Debian's calendar files feed the importer's real-world test, which is
# skipped without them; only root installs them unasked.
if [ ! -d /usr/share/calendar ] && [ "$(id -u)" = 0 ]; then missing+=(calendar); fi
scripts/install-packages.sh "The tests" "${missing[@]}"

# Before any build, in seconds: includes only down the layers, and every C++
# file as clang-format writes it.
scripts/check-layers.sh
scripts/check-format.sh

# Build directories of its own: build/ belongs to the README's Quick start
# and Install, whose cache must not inherit these options.
jobs=$(nproc)
cmake -S . -B build-test -DNIVEX_WERROR=ON -DNIVEX_TESTS=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The same suite once more with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DNIVEX_WERROR=ON -DNIVEX_TESTS=ON -DNIVEX_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The Quick start's Release configuration, tests included, so that a warning
# a user would see, or one that only optimisation brings out in a test, fails
# here.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DNIVEX_WERROR=ON -DNIVEX_TESTS=ON
cmake --build build-release -j "$jobs"

# A short run of each fuzz target (all at once); NIVEX_FUZZ_SECONDS overrides.
fuzz/run.sh "${NIVEX_FUZZ_SECONDS:-60}"
