#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need, and the Russian
# locale that the programs' users run them under (a test checks that numbers ignore it).
# Quick when everything is already there; safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ clang lld pkg-config
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
  qt6-translations-l10n
  libsqlite3-dev libqt6sql6-sqlite
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  clang-format
  poppler-utils
  xvfb openbox x11-utils imagemagick libxcb1-dev xdotool xclip
  locales
)
locale=ru_RU.UTF-8

# The spreadsheet application the protocols are built in, its UNO SDK, and the readers the tests
# check saved workbooks with. The desktop Calc, with its plug-in for the desktop, also where the
# headless one is installed (the two conflict, so that one goes): only the desktop one can show a
# protocol to its user, and it runs headless for the tests as well.
packages+=(libreoffice-calc libreoffice-gtk3 libreoffice-dev python3-xlrd python3-openpyxl)
# The office's Russian interface: a protocol shown on a Russian desktop speaks Russian.
packages+=(libreoffice-l10n-ru)
# The grid's exported RTF files are read back by unrtf and by the office's Writer (in the variant of
# the Calc above): an office without Writer refuses to load an RTF file.
packages+=(unrtf libreoffice-writer)
# The grid's exported HTML pages are read back by libxml2's HTML parser (lxml) as well as python's.
packages+=(python3-lxml)
# The exported dBASE and Paradox tables are read back by readers not ours: dbfread, gnumeric's
# converter (which reads Paradox through pxlib), and the office through its database drivers.
packages+=(python3-dbfread gnumeric libreoffice-base-drivers)
# Benchmarks are profiled with perf.
packages+=(linux-perf)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# apt-get, waiting up to 15 minutes while another installation holds the package manager's lock
# (a fresh machine runs its own updates at first boot) instead of failing at once.
apt_get() {
  local deadline=$((SECONDS + 900)) errors status
  errors=$(mktemp)
  while :; do
    status=0
    $sudo env LC_ALL=C.UTF-8 apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$errors" || status=$?
    if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$errors" &&
      [ "$SECONDS" -lt "$deadline" ]; then
      echo "Waiting for the package manager's lock: $(grep -m1 "Could not get lock" "$errors")"
      sleep 10
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
  done
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}"; then
  echo "Generating the $locale locale"
  $sudo sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
