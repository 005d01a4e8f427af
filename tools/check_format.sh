#!/usr/bin/env bash
# Fails, naming file and line, when a tracked C++ source differs from the root .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror || {
  echo "Format check failed: run clang-format -i on the files above." >&2
  exit 1
}
