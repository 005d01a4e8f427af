#!/usr/bin/env bash
# Fails, naming each, when README.md names a path in backquotes that the repository does not
# hold. A path is a backquoted word with a slash; one relative to the folder its paragraph is
# about ("tests/road_test.cpp", "fake/") is found at the end of a tracked path, and a file named
# without its extension ("bench/link/link_engine") with one. Build outputs, temporary folders and
# patterns ("build/...", "$TMPDIR/...", "<binary>_0") are not checked.
#   tools/check_readme_paths.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: $0 SOURCE_DIR}"
git ls-files -z | python3 -c '
import re, sys
files = [f for f in sys.stdin.read().split("\0") if f]
paths = set(files)
for f in files:
    while "/" in f:
        f = f.rsplit("/", 1)[0]
        paths.add(f)
def held(name):
    return any(candidate in paths or any(p.endswith("/" + candidate) for p in paths)
               for candidate in (name, *(name + ext for ext in (".h", ".cpp", ".sh", ".py"))))
missing = []
for name in sorted(set(re.findall(r"`([^`\s]+)`", open("README.md", encoding="utf-8").read()))):
    if "/" not in name or re.match(r"(\$|\.?/|build|-|https?:)", name) or re.search(r"[*<=]", name):
        continue
    if not held(name.rstrip("/")):
        missing.append(name)
for name in missing:
    print(f"README.md names {name}, which the repository does not hold", file=sys.stderr)
sys.exit(1 if missing else 0)
'
echo "Every path README.md names exists."
