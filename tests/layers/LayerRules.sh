#!/bin/sh
# The rules of the layers that an include path cannot enforce, checked over the source tree.
#   LayerRules.sh logic-shows-no-dialog    no file of store/, query/, pdf/, reports/ (their ui/
#                                          folders aside) includes a dialog of the platform layer:
#                                          logic returns what to show (store/Outcome.h).
#   LayerRules.sh headless-has-no-window QTWIDGETS_DIR
#                                          the logic and the headless commands (cli/) include no
#                                          header of Qt Widgets, by class name (<QDialog>) or by
#                                          module path (<QtWidgets/...>).
#   LayerRules.sh only-the-store-names-an-engine
#                                          no file of the program outside store/ (its ui/ folders
#                                          included) names a database engine: no sqlite3 call,
#                                          type or include, no libpq header, PQ call or PG type.
#                                          The store's interface stands between every other layer
#                                          and the database engines.
# Prints every offending line and fails when there is one. Run from the source root.
set -u
rule=${1:-}
logic="store query pdf reports"
beside_store="platform moxprint query pdf reports widgets screens cli app"
offences=$(mktemp)
trap 'rm -f "$offences"' EXIT

includes_matching() {  # PATTERN FOLDER...: include lines matching, ui/ folders left out
  pattern=$1
  shift
  grep -rnE "$pattern" "$@" --include='*.h' --include='*.cpp' --include='*.c' --exclude-dir=ui
}

case "$rule" in
logic-shows-no-dialog)
  includes_matching '#include "platform/(MessageBox|FileDialogs|ColourDialog|ShellOpen)[.]h"' \
    $logic >"$offences"
  ;;
headless-has-no-window)
  widgets=${2:?the folder of the Qt Widgets headers}
  [ -f "$widgets/QWidget" ] || { echo "no Qt Widgets headers in $widgets"; exit 2; }
  classes=$(ls "$widgets" | grep -E '^Q[A-Za-z0-9]+$' | paste -sd'|')
  includes_matching "#include *<(QtWidgets/|(${classes})>)" $logic cli >"$offences"
  ;;
only-the-store-names-an-engine)
  grep -rnE 'sqlite3|libpq|postgres_ext[.]h|\bPG(conn|result|notify)\b|\bPQ[a-z][A-Za-z]*[(]' \
    $beside_store >"$offences"
  ;;
*)
  echo "usage: LayerRules.sh logic-shows-no-dialog | headless-has-no-window QTWIDGETS_DIR |" \
    "only-the-store-names-an-engine"
  exit 2
  ;;
esac
if [ -s "$offences" ]; then
  echo "Against the rule '$rule':"
  cat "$offences"
  exit 1
fi
exit 0
