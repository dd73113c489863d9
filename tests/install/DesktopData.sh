#!/usr/bin/env bash
# The desktop data passes the validators desktops and software catalogues use, and the file
# types resolve as declared: a temporary MIME database built from the shared database and ours
# maps *.tvd to the dataset type and recognises a report file by its first bytes alone.
# Usage: DesktopData.sh DESKTOP_SOURCE_DIR
set -euo pipefail
data=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

desktop-file-validate "$data/com.brennick.tavrin.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$data/com.brennick.tavrin.metainfo.xml" ||
  fail "appstreamcli validate"
xmllint --noout "$data/tavrin-mime.xml" "$data/com.brennick.tavrin.metainfo.xml" \
  "$data/application-x-tavrin-dataset.svg" "$data/application-x-moxprint-report.svg" ||
  fail "xmllint"

# The desktop entry offers both types the MIME file declares.
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$data/tavrin-mime.xml" | sort | tr '\n' ';')
offered=$(sed -n 's/^MimeType=//p' "$data/com.brennick.tavrin.desktop" | tr ';' '\n' | sed '/^$/d' | sort | tr '\n' ';')
[ "$declared" = "$offered" ] || fail "the desktop entry offers $offered, the MIME file declares $declared"

mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/mime/packages/"
cp "$data/tavrin-mime.xml" "$work/mime/packages/tavrin.xml"
XDG_DATA_DIRS=$work update-mime-database "$work/mime" 2>"$work/update.log" || { cat "$work/update.log" >&2; fail "update-mime-database"; }
[ ! -s "$work/update.log" ] || { cat "$work/update.log" >&2; fail "update-mime-database complains"; }
grep -q ':application/x-tavrin-dataset:\*\.tvd$' "$work/mime/globs2" || fail "*.tvd is not a dataset"
grep -q ':application/x-moxprint-report:\*\.mox$' "$work/mime/globs2" || fail "*.mox is not a report"
grep -q 'application/x-tavrin-dataset application/vnd.sqlite3' "$work/mime/subclasses" ||
  fail "a dataset is not a kind of SQLite database"
grep -qa 'application/x-moxprint-report' "$work/mime/magic" || fail "no magic rule for report files"
echo "desktop entry, metainfo and MIME types are valid"
