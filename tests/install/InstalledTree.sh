#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install`, moves the installed tree
# elsewhere (nothing may point back into the build or the first prefix), and uses it as a user
# and as another project would: the installed program's help and a stored query of the installed
# sample as CSV, then a small C program built against the installed moxprint through pkg-config
# and through its CMake package.
# Usage: InstalledTree.sh BUILD_DIR CONSUMER_SOURCE_DIR
set -euo pipefail
build=$1
consumer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install"
}
mv "$work/first" "$work/prefix"
prefix=$work/prefix
libdir=$(cd "$prefix" && dirname "$(find . -name 'libmoxprint.so.1' -print -quit)")
[ "$libdir" != . ] || fail "libmoxprint.so.1 is not installed"

for file in bin/Tavrin bin/tavrin include/moxprint.h "$libdir/libmoxprint.so" \
            "$libdir/tavrin/libtavplatform.so" "$libdir/pkgconfig/moxprint.pc" \
            "$libdir/cmake/moxprint/moxprintConfig.cmake" share/tavrin/template/sample.tvd \
            share/applications/com.brennick.tavrin.desktop share/mime/packages/tavrin.xml \
            share/metainfo/com.brennick.tavrin.metainfo.xml share/man/man1/tavrin.1.gz \
            share/man/man1/Tavrin.1.gz share/doc/tavrin/copyright \
            share/icons/hicolor/scalable/apps/com.brennick.tavrin.svg \
            share/icons/hicolor/16x16/mimetypes/application-x-tavrin-dataset.png \
            share/icons/hicolor/256x256/mimetypes/application-x-moxprint-report.png; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(readlink "$prefix/bin/tavrin")" = Tavrin ] || fail "bin/tavrin is not a link to Tavrin"
[ "$(readlink -f "$prefix/$libdir/libmoxprint.so")" = "$(readlink -f "$prefix/$libdir/libmoxprint.so.1")" ] ||
  fail "libmoxprint.so does not lead to libmoxprint.so.1"

# Every run path of an installed binary is relative to the binary itself.
for binary in "$prefix/bin/Tavrin" "$prefix/$libdir/libmoxprint.so.1"; do
  paths=$(readelf -d "$binary" | sed -n 's/.*\(RPATH\|RUNPATH\).*\[\(.*\)\]/\2/p')
  for path in ${paths//:/ }; do
    case $path in '$ORIGIN'*) ;; *) fail "$binary searches $path" ;; esac
  done
done

# The program runs from the moved tree without help from the environment, finds its template
# folder beside itself, and never writes into it.
unset TAVRIN_TEMPLATE_DIR LD_LIBRARY_PATH
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
sample=$prefix/share/tavrin/template/sample.tvd
chmod -R a-w "$prefix/share/tavrin"
before=$(sha256sum "$sample")
"$prefix/bin/tavrin" --help >"$work/help.txt" || fail "tavrin --help"
grep -q -- '--query NAME --csv' "$work/help.txt" || fail "the installed help lacks --query"
"$prefix/bin/Tavrin" --version | grep -qx 'Tavrin [0-9.]*' || fail "Tavrin --version"
install -m 0644 "$sample" "$work/sample.tvd"
"$prefix/bin/Tavrin" --query "Heavy ore minerals" --csv - "$work/sample.tvd" >"$work/query.csv" ||
  fail "a stored query of the installed sample"
grep -q 'Galena' "$work/query.csv" || fail "the query result lacks its items"
"$build/bin/Tavrin" --query "Heavy ore minerals" --csv - "$work/sample.tvd" >"$work/built.csv"
cmp -s "$work/query.csv" "$work/built.csv" || fail "the installed program exports other bytes"
[ "$(sha256sum "$sample")" = "$before" ] || fail "the template's sample changed"
[ -z "$(find "$prefix/share/tavrin" -newer "$work/help.txt")" ] || fail "the template folder was written"
chmod -R u+w "$prefix/share/tavrin"

# Another project builds and runs a C program against the installed engine, both ways. An engine
# built with sanitizers needs their runtime first in the program, so the program gets them too.
sanitize=
if readelf -d "$prefix/$libdir/libmoxprint.so.1" | grep -q 'libasan'; then
  sanitize="-fsanitize=address,undefined"
fi
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
cc -std=c11 -Wall -Werror $sanitize -o "$work/report-pc" "$consumer/report.c" $(pkg-config --cflags --libs moxprint) \
  -Wl,-rpath,"$(pkg-config --variable=libdir moxprint)" || fail "building with pkg-config"
"$work/report-pc" "$work/pc.mox" | grep -qx 'moxprint 788: 1 page(s)' || fail "the pkg-config build runs"

cmake -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="$sanitize" >"$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log" >&2
  fail "configuring with find_package(moxprint)"
}
cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log" >&2
  fail "building with moxprint::moxprint"
}
"$work/consumer/report" "$work/cmake.mox" | grep -qx 'moxprint 788: 1 page(s)' ||
  fail "the CMake build runs"
cmp -s "$work/pc.mox" "$work/cmake.mox" || fail "both builds write the same report file"
echo "installed tree: program, sample, pkg-config and CMake package all work"
