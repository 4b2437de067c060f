#!/usr/bin/env bash
# check-format.sh: fails, naming each place, where a C++ file that git tracks
# differs from what clang-format makes of it under the repository's
# .clang-format. `clang-format -i FILE` mends it.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || scripts/install-packages.sh "The format check" clang-format
git ls-files -z -- '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run -Werror ||
    { echo "check-format.sh: clang-format -i the files above" >&2; exit 1; }
