# Shared by scripts/run and scripts/test: the Debian packages Tavrin needs, their installation
# when missing, and the build. Source it; do not run it.

TAVRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TAVRIN_BUILD=${TAVRIN_BUILD:-$TAVRIN_ROOT/build}

# Build tools, Qt 6, SQLite, the PostgreSQL client library and server (the server only for the
# tests, which start a private cluster of their own), fonts (Liberation for the layout; DejaVu and WenQuanYi Micro Hei,
# TrueType-outlined, for PDF exports of text in other scripts), the test and benchmark
# frameworks, the PDF validators the tests use, the style checker, the mail hand-off, the icon
# theme, a virtual display for running the program, the validators and tools of the install
# tests and of scripts/package, CUPS with the cups-pdf queue the printing tests print to
# (through a private cupsd), and the desktop session of the end-to-end tests (a window manager,
# a session bus, the accessibility bus and its Python client, and xdotool for the mouse and
# keyboard of the virtual display).
TAVRIN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev sqlite3
  libpq-dev postgresql-15
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils clang-format
  xdg-utils breeze-icon-theme
  xvfb xauth
  desktop-file-utils appstream libxml2-utils shared-mime-info groff-base
  dpkg-dev file lintian
  cups printer-driver-cups-pdf
  openbox dbus at-spi2-core python3-pyatspi xdotool
)

# Only for scripts/fuzz: clang with its sanitizer runtimes.
TAVRIN_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs the packages named (default: TAVRIN_PACKAGES) that are missing.
tavrin_install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${TAVRIN_PACKAGES[@]}")
  local missing=()
  local package
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

tavrin_build() {
  cmake -S "$TAVRIN_ROOT" -B "$TAVRIN_BUILD" -G Ninja "$@"
  cmake --build "$TAVRIN_BUILD" --parallel "$(nproc)"
}

# What the sanitizers of a sanitizer or fuzzing build report on: every fault stops the program
# with a stack, and leaks are reported except the one-time allocations of system libraries
# listed in tests/lsan.supp. Allocation stacks are unwound in full (system libraries have no
# frame pointers), so that the suppressions can name the library function that allocated.
tavrin_sanitizer_environment() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:fast_unwind_on_malloc=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$TAVRIN_ROOT/tests/lsan.supp:print_suppressions=0}
}
