#!/usr/bin/env bash
# Brings copies of the translations up to date with the sources, as the orvane_lupdate target does,
# and checks those copies: a text added to or changed in the sources without its translation fails here.
#   translations-current.sh LUPDATE TEST_PROGRAM SOURCE_DIR FOLDER...
set -euo pipefail
lupdate=$1 test_program=$2 source=$3
shift 3
copies=$(mktemp -d)
trap 'rm -rf "$copies"' EXIT
cp "$source"/translations/orvane_*.ts "$copies/"
(cd "$source" && "$lupdate" -silent -I "$source" -locations none -no-obsolete "$@" -ts "$copies"/orvane_*.ts)
ORVANE_TRANSLATIONS=$copies "$test_program" translationComplete
