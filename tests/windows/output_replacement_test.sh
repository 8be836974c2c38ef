#!/usr/bin/env bash
# How the Windows programs replace an output, run under wine: every case
# checks the exit status, the message, the older output's bytes and that no
# new file (.quire-NNNN.new) is left in the folder.
# - a second run onto an existing output replaces it with what a run onto a
#   new name writes;
# - an output held open by another process (sharing reads only, as a viewer
#   holds a document) cannot be replaced: refused, the older file kept;
# - a read-only output is refused as opening it would be;
# - seekswap refuses an output that is its replace file;
# - a program started with no standard handles gets them on NUL, so that no
#   file it opens takes their place: the output is never its report. (wine's
#   runtime cannot open such a stream again, so there the report is lost and
#   the run fails with the older output kept; Windows writes the output.)
#   output_replacement_test.sh <folder of the .exe files> <mingw-w64 C++ compiler> <examples folder>
set -euo pipefail
exe_folder=$1
compiler=$2
examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$work"
export WINEDEBUG=-all
wine() { command wine "$@" 2>>"$work/wine_errors.txt"; }
"$compiler" -std=c++20 -O2 -static -o fault_helper.exe "$(dirname "$0")/fault_helper.cpp"
cp "$examples/score.pdf" .
older='older output, to be left alone'

# Runs a program.exe with arguments: its status in $status, stdout in run.log.
run() {
  status=0
  wine "$exe_folder/$1.exe" "${@:2}" </dev/null >run.raw || status=$?
  tr -d '\r' <run.raw >run.log
}
no_new_file_left() {
  ! ls -A | grep -q '^\.quire-' || fail "$1: a new file is left: $(ls -A | grep '^\.quire-')"
}
expect_refused() { # case, message, file kept
  [ "$status" -eq 1 ] || fail "$1: exit status $status, not 1: $(cat run.log)"
  grep -qxF "$2" run.log || fail "$1: no line [$2] in: $(cat run.log)"
  [ "$(cat "$3")" = "$older" ] || fail "$1: $3 changed"
  no_new_file_left "$1"
}

# A second run onto an existing output.
run thinrule score.pdf fresh.pdf
[ "$status" -eq 0 ] || fail "thinrule onto a new name: status $status"
run widerule score.pdf fresh_wide.pdf
[ "$status" -eq 0 ] || fail "widerule onto a new name: status $status"
run thinrule score.pdf out.pdf
run widerule score.pdf out.pdf
[ "$status" -eq 0 ] || fail "second run: status $status: $(cat run.log)"
cmp out.pdf fresh_wide.pdf || fail "second run: the output is not what a run onto a new name writes"
no_new_file_left "second run"

# An output held open by another process.
echo "$older" >held.pdf
mkfifo hold_control
wine ./fault_helper.exe hold held.pdf <hold_control >hold.log &
holder=$!
exec 3>hold_control
for _ in $(seq 600); do
  grep -q held hold.log && break
  sleep 0.1
done
grep -q held hold.log || fail "the holder did not open held.pdf"
run thinrule score.pdf held.pdf
exec 3>&-
wait "$holder"
expect_refused "held open" "ERROR - Unable to replace output file [held.pdf]." held.pdf

# A read-only output.
echo "$older" >protected.pdf
chmod 444 protected.pdf
run thinrule score.pdf protected.pdf
expect_refused "read-only" "ERROR - Unable to open output file [protected.pdf]." protected.pdf

# seekswap onto its replace file.
echo "$older" >rep.txt
run seekswap /fsw /rfrep.txt score.pdf rep.txt
expect_refused "replace file" \
  "ERROR - The output file [rep.txt] is the same file as the input file [rep.txt]." rep.txt

# No standard handles.
echo "$older" >handles.pdf
status=0
wine ./fault_helper.exe without-handles "Z:$exe_folder/thinrule.exe" score.pdf handles.pdf \
  </dev/null >/dev/null || status=$?
if [ "$status" -eq 0 ]; then
  cmp handles.pdf fresh.pdf || fail "no handles: the output differs from a run with them"
else
  [ "$status" -eq 1 ] || fail "no handles: exit status $status"
  [ "$(cat handles.pdf)" = "$older" ] || fail "no handles: a failed run changed handles.pdf"
fi
no_new_file_left "no handles"
echo "output replacement test passed"
