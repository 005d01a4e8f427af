#!/usr/bin/env bash
# The layer rules in CMake's link graph ("reaches" counts every library linked on the way, private
# links too, as all of them end up in the binary):
# - a program's library (bench/, archive/) reaches neither the other program nor a tool's library;
# - a library in a subfolder of a program's folder (bench/<sub>/, archive/<sub>/) is window-free
#   logic: it reaches no window library and no Qt widget module but through the window-system
#   layer's private use of them;
# - test code stays out of the programs: no program, and no library that is not test code itself,
#   reaches a test-only target;
# - no library outside platform/, tools/ and testing/ links Qt Widgets, PrintSupport or Charts
#   itself.
# Draws the graph by configuring the source tree into a scratch directory.
#   tools/check_link_graph.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: $0 SOURCE_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/tree" -G Ninja --graphviz="$scratch/links.dot" >/dev/null

# "<target> <folder>" for every target, read off the scratch tree: <folder>/CMakeFiles/<target>.dir
(cd "$scratch/tree" && find . -path '*/CMakeFiles/*.dir' -prune -print) |
  sed -E 's|^\./(.*)/CMakeFiles/(.*)\.dir$|\2 \1|' >"$scratch/folders"

awk '
  FNR == NR { folder[$1] = $2; next }
  /\[ label = / {
    # "nodeN" [ label = "name", shape = octagon ];  -- octagons are static libraries, eggs
    # executables
    name = $0; sub(/^[^"]*"[^"]*" \[ label = "/, "", name); sub(/".*$/, "", name)
    if ($0 ~ /shape = octagon/) library[name] = 1
    if ($0 ~ /shape = egg/) executable[name] = 1
    next
  }
  / -> .*\/\/ / {
    edge = $0; sub(/^.*\/\/ /, "", edge)
    split(edge, ends, " -> ")
    links[ends[1]] = links[ends[1]] " " ends[2]
  }
  function top(name) { f = folder[name]; sub(/\/.*$/, "", f); return f }
  function program_library(name) { return top(name) == "bench" || top(name) == "archive" }
  # The programs: the two, and the tools a user or the build runs (lt5192-<name>); the demos
  # (lt5192-<name>-demo) show a piece of a library for its tests and for review. Everything else
  # that is built to run is a test, benchmark or fuzz target.
  function program(name) {
    return name in executable && name ~ /^(LT5192|BaseLT5192M|lt5192-.*)$/ && name !~ /-demo$/
  }
  # Test code: the test support (testing/), the fakes that stand in for a seam (a fake/ folder)
  # and the test and benchmark frameworks.
  function test_only(name) {
    return top(name) == "testing" || folder[name] ~ /(^|\/)fake$/ ||
           name ~ /^(GTest|benchmark)::/
  }
  # The libraries that hold forms, controls or windows: the forms layer and the dataset actions
  # over it, and the component libraries of controls (components, editors, grid, toolbars).
  # sheetreport holds no window of its own but shows its message boxes through the forms layer,
  # so it is refused through that link.
  function window_library(name) {
    return name ~ /^(platform_forms|platform_dataset_actions|components|editors|grid|toolbars)$/
  }
  function widget_module(name) {
    return name ~ /^Qt6?::(Widgets|OpenGLWidgets|PrintSupport|Charts)$/
  }
  # Fills reached[] with start and everything it links, directly or through other libraries.
  function reach(start,    queue, items, count, i, n, j, next_, target) {
    delete reached; reached[start] = 1; queue = start
    while (queue != "") {
      count = split(queue, items, " "); queue = ""
      for (i = 1; i <= count; ++i) {
        n = split(links[items[i]], next_, " ")
        for (j = 1; j <= n; ++j) {
          target = next_[j]
          if (target in reached) continue
          reached[target] = 1; queue = queue " " target
        }
      }
    }
  }
  function named(name) { return folder[name] == "" ? name : name " (" folder[name] ")" }
  function refuse(from, to, why) {
    printf "%s links %s: %s\n", named(from), named(to), why
    bad = 1
  }
  # A window-free library (with what it reaches) links a widget module only where the
  # window-system layer does: platform_winapi keeps them private to its window handles.
  function check_window_free(lib,    name, n, j, direct) {
    for (name in reached) {
      if (window_library(name)) refuse(lib, name, "a window library, and this one is window-free")
      if (!(name in library) || window_library(name) || name == "platform_winapi") continue
      n = split(links[name], direct, " ")
      for (j = 1; j <= n; ++j)
        if (widget_module(direct[j]))
          refuse(lib, direct[j], "a widget module (through " name "), and this one is window-free")
    }
  }
  END {
    for (lib in library) {
      reach(lib)
      for (target in reached) {
        if (test_only(target) && !test_only(lib))
          refuse(lib, target, "test code, and this library is not")
        if (target in library && program_library(lib) &&
            (top(target) == "tools" || (program_library(target) && top(target) != top(lib))))
          refuse(lib, target, "a program library reaches neither the other program nor a tool")
      }
      if (folder[lib] ~ /^(bench|archive)\/./) check_window_free(lib)
      if (top(lib) != "platform" && top(lib) != "tools" && top(lib) != "testing") {
        n = split(links[lib], direct, " ")
        for (j = 1; j <= n; ++j)
          if (direct[j] ~ /^Qt6::(Widgets|PrintSupport|Charts)$/)
            refuse(lib, direct[j], "only platform/ links it itself")
      }
    }
    for (exe in executable) {
      if (!program(exe)) continue
      reach(exe)
      for (target in reached)
        if (test_only(target)) refuse(exe, target, "test code, and this is a program")
    }
    exit bad
  }' "$scratch/folders" "$scratch/links.dot" >&2 || {
  echo "Link graph check failed: the link above breaks the layers." >&2
  exit 1
}
echo "Link graph follows the layers."
