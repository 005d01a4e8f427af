# Sourced by the tests that run outside programs (bash).
#   require_tools TOOL...       ends the test as skipped (exit 77, which CTest reads as "skipped")
#                               unless every TOOL is on the PATH, naming the first one missing
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
  done
}
