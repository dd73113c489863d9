#!/usr/bin/env bash
# The manual page formats without a warning and says what `Tavrin --help` says: every option of
# the help is in the page, and the page names no option that the help does not know.
# Usage: ManualPage.sh TAVRIN MANUAL_PAGE
set -euo pipefail
program=$1
page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>"$work/warnings"
[ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "groff warns about the page"; }
groff -man -Tascii -P-cbou "$page" >"$work/page.txt"
"$program" --help >"$work/help.txt"

options() { grep -oP '(?<![\w-])--?[a-z][a-z-]*' "$1" | sort -u; }
options "$work/help.txt" >"$work/help-options"
options "$work/page.txt" >"$work/page-options"
[ "$(wc -l <"$work/help-options")" -ge 6 ] || fail "too few options found in --help"
missing=$(comm -23 "$work/help-options" "$work/page-options")
[ -z "$missing" ] || fail "options of --help missing in the manual page: $missing"
unknown=$(comm -13 "$work/help-options" "$work/page-options")
[ -z "$unknown" ] || fail "options in the manual page that --help does not know: $unknown"
for name in TAVRIN_TEMPLATE_DIR TAVRIN_MAIL_COMMAND Tavrin.conf "EXIT STATUS"; do
  grep -q "$name" "$work/page.txt" || fail "the manual page does not mention $name"
done
echo "manual page and --help agree on $(wc -l <"$work/help-options") options"
