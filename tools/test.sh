#!/usr/bin/env bash
# Sets up, checks the layer rule, builds and runs every test. Exits non-zero when any fails.
#   tools/test.sh              the plain build in ./build
#   tools/test.sh --sanitize   the sanitized build in ./build-asan (see tools/sanitizers/)
# Each phase prints a line "Phase <pass> <phase>: ..." with its wall, user and system time, which
# tools/ci_budget.sh collects. The plain pass runs its tests under the operators' locale
# (ru_RU.UTF-8: a comma for the decimal point), the sanitized pass under C.UTF-8, so that both
# are covered and every test passes under either; the other phases keep the caller's locale.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
case "$mode" in
  "") build=${BUILD_DIR:-$root/build} pass=plain tests_locale=ru_RU.UTF-8 ;;
  --sanitize)
    build=${BUILD_DIR:-$root/build-asan} pass=sanitized tests_locale=C.UTF-8
    # shellcheck source=sanitizers/environment.sh
    source "$root/tools/sanitizers/environment.sh"
    ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
phase() {
  local TIMEFORMAT="Phase $pass $1: %0R s wall, %0U s user, %0S s system"
  shift
  time "$@"
}
phase setup bash "$root/tools/setup.sh"
# The layer rule and the format first: either fails in seconds, before the build.
phase checks bash -c "bash '$root/tools/check_layers.sh' && bash '$root/tools/check_format.sh'"
phase build env BUILD_DIR="$build" bash "$root/tools/build.sh" $mode
# The fuzz targets build only with clang, so the build above never compiles them. The plain pass
# builds them (README.md says how to run them) without the sanitizers a fuzzing run adds: the
# compile alone keeps them building, at a small part of the cost.
build_fuzzers() {
  cmake -S "$root" -B "$build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DLT_FUZZ=ON >/dev/null
  cmake --build "$build/fuzz" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target bench_link_fuzzer \
    grid_import_fuzzer grid_filter_row_fuzzer grid_layout_fuzzer settings_text_fuzzer \
    rich_text_fuzzer form_stream_fuzzer jet_sql_fuzzer
}
if [ "$pass" = plain ]; then phase fuzz build_fuzzers; fi
# Every LC_ variable goes, so that LANG alone decides, as on the operators' machines.
echo "Tests run under LANG=$tests_locale"
phase tests env $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/-u \1/p') LANG="$tests_locale" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
