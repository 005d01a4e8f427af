#!/usr/bin/env bash
# Fails, naming file and line, when a tracked source above the platform layer includes what only
# platform/ may: Qt Widgets, PrintSupport or Charts, QPainter, QClipboard, termios or SQLite. The
# tools (the simulator and the database tool are independent far ends), the test support and the
# tests, benchmarks and fuzz targets of every folder may include them. UNO (the office's component
# model) is stricter: only platform/ and the tools include it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS)

# One header name a line: every class header and module header of the wrapped Qt modules.
forbidden_headers() {
  local module
  for module in QtWidgets QtPrintSupport QtCharts; do
    echo "$module"
    find "$qt_headers/$module" -maxdepth 1 -type f -printf '%f\n'
  done
  printf '%s\n' QPainter qpainter.h QClipboard qclipboard.h termios.h sqlite3.h
}

cd "$root"
includes=$(git ls-files -- '*.cpp' '*.h' |
  grep -Ev '^(platform|tools|testing)/|(^|/)(tests|benchmarks|fuzz)/' |
  xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true)
leaks=$(awk -v list=<(forbidden_headers) '
  BEGIN { while ((getline name < list) > 0) forbidden[name] = 1 }
  {
    # file:line:#include <Module/Name> -- looked up with and without its module folder
    split($0, at, ":")
    header = $0
    sub(/^[^<"]*[<"]/, "", header)
    sub(/[>"].*$/, "", header)
    base = header
    sub(/^.*\//, "", base)
    if (header in forbidden || base in forbidden)
      printf "%s:%s: includes <%s>, which only platform/ may include\n", at[1], at[2], header
  }' <<<"$includes")
if [ -n "$leaks" ]; then
  echo "$leaks" >&2
  echo "Layer check failed: reach these through the platform's own calls." >&2
  exit 1
fi

# UNO, the office's component model, stays inside platform/ (the spreadsheet application) and the
# tools: no other folder includes its headers, not even in its tests.
uno=$(git ls-files -- '*.cpp' '*.h' | grep -Ev '^(platform|tools)/' |
  xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](com/sun/star|cppu|cppuhelper|salhelper|sal|osl|rtl|uno|typelib)/' ||
  true)
if [ -n "$uno" ]; then
  sed -E 's/^([^:]*):([0-9]+):.*$/\1:\2: includes a UNO header, which only platform\/ may include/' <<<"$uno" >&2
  echo "Layer check failed: reach the office through platform/spreadsheet." >&2
  exit 1
fi
