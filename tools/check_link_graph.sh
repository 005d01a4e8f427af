#!/usr/bin/env bash
# The layer rule in CMake's link graph: a program's library (bench/, archive/) reaches neither the
# other program nor a tool's library, and no library outside platform/, tools/ and testing/ links
# Qt Widgets, PrintSupport or Charts itself. Draws the graph by configuring the source tree into a
# scratch directory.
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
    # "nodeN" [ label = "name", shape = octagon ];  -- octagons are static libraries
    name = $0; sub(/^[^"]*"[^"]*" \[ label = "/, "", name); sub(/".*$/, "", name)
    if ($0 ~ /shape = octagon/) library[name] = 1
    next
  }
  / -> .*\/\/ / {
    edge = $0; sub(/^.*\/\/ /, "", edge)
    split(edge, ends, " -> ")
    links[ends[1]] = links[ends[1]] " " ends[2]
  }
  function top(name) { f = folder[name]; sub(/\/.*$/, "", f); return f }
  function program(name) { return top(name) == "bench" || top(name) == "archive" }
  END {
    for (lib in library) {
      if (program(lib)) {
        # everything the library reaches, directly or through other libraries
        delete seen; queue = lib; seen[lib] = 1
        while (queue != "") {
          split(queue, items, " "); queue = ""
          for (i in items) {
            n = split(links[items[i]], next_, " ")
            for (j = 1; j <= n; ++j) {
              target = next_[j]
              if (target in seen) continue
              seen[target] = 1; queue = queue " " target
              if (target in library && (top(target) == "tools" ||
                                        (program(target) && top(target) != top(lib)))) {
                printf "%s (%s) links %s (%s)\n", lib, folder[lib], target, folder[target]
                bad = 1
              }
            }
          }
        }
      }
      if (top(lib) != "platform" && top(lib) != "tools" && top(lib) != "testing") {
        n = split(links[lib], direct, " ")
        for (j = 1; j <= n; ++j)
          if (direct[j] ~ /^Qt6::(Widgets|PrintSupport|Charts)$/) {
            printf "%s (%s) links %s itself; only platform/ may\n", lib, folder[lib], direct[j]
            bad = 1
          }
      }
    }
    exit bad
  }' "$scratch/folders" "$scratch/links.dot" >&2 || {
  echo "Link graph check failed: the link above breaks the layers." >&2
  exit 1
}
echo "Link graph follows the layers."
