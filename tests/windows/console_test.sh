#!/usr/bin/env bash
# What the Windows programs must do as Windows console programs, run under
# wine on the sample score:
# - standard output is in text mode: every line ends in CR LF;
# - files are read and written in binary: page data holding CR LF, lone CR and
#   LF, NUL and Ctrl-Z bytes goes through putleaf.exe and back out of
#   takeleaf.exe unchanged;
# - file sizes and positions are 64-bit: a file just over 2 GiB (beyond a
#   32-bit position) is read, one of 4 GiB or more is refused;
# - the same-file guard knows a file by its volume serial number and file
#   index: an output name that is a hard link, a symbolic link or another
#   spelling of the input (with a backslash or a "..") is refused.
#   console_test.sh <folder of the wine wrappers> <folder of the .exe files> <examples folder>
set -euo pipefail
wrappers=$1
exe_folder=$2
examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cd "$work"
cp "$examples/score.pdf" .
export WINEDEBUG=-all
# wine's background processes inherit the standard streams of the program
# that starts them: give them files, not the test's pipes, or the test would
# wait for them to end.
wine() { command wine "$@" </dev/null 2>>"$work/wine_errors.txt"; }

# Text mode: the raw output of thinrule.exe /?, without the wrapper.
"$wrappers/thinrule" '/?' >/dev/null # makes the wine prefix if needed
wine "$exe_folder/thinrule.exe" '/?' >help.raw
lines=$(tr -cd '\n' <help.raw | wc -c)
crlf_lines=$(grep -c $'\r$' help.raw || true)
[ "$lines" -gt 100 ] || fail "thinrule.exe /? printed only $lines lines"
[ "$crlf_lines" -eq "$lines" ] || fail "$((lines - crlf_lines)) of $lines lines do not end in CR LF"
! grep -q $'\r\r' help.raw || fail "a line ends in CR CR LF"
[ "$(tail -c 2 help.raw | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the help does not end in CR LF"

# Binary files: page data with every byte that text mode would change.
run() { "$wrappers/$1" "${@:2}" >"$1.log" || fail "$* failed: $(cat "$1.log")"; }
printf 'q\r\n0.5 w\n1 0 0 1 72 72 cm\r0 0 m\r\n\x1a\x00 100 0 l\nS\r\nQ\n' >score1.dat
printf '\x1a' >score2.dat
printf '%%\r\n%%\n\r\x00\x1a\x1a\r\r\n\n' >score3.dat
run putleaf score.pdf binary.pdf
mkdir extracted
cp binary.pdf extracted/
run takeleaf extracted/binary.pdf
for page in 1 2 3; do
  cmp "score$page.dat" "extracted/binary$page.dat" || fail "page $page data changed on the way through"
done

# 64-bit positions: the sample, then zeros up to just over 2 GiB and a last
# startxref; every offset in it stays below 2 GiB, but its size and its end do
# not.
size=$((2 * 1024 * 1024 * 1024 + 4096))
perl -e '
  my ($in, $out, $size) = @ARGV;
  open my $f, "<:raw", $in or die "$in: $!";
  local $/;
  my $pdf = <$f>;
  $pdf =~ s/startxref\s+(\d+)\s+%%EOF\s*$// or die "no startxref in $in";
  my $last = "startxref\n$1\n%%EOF\n";
  open my $o, ">:raw", $out or die "$out: $!";
  print $o $pdf;
  seek $o, $size - length($last), 0 or die;
  print $o $last;
  close $o or die;' score.pdf far.pdf "$size"
[ "$(stat -c %s far.pdf)" -eq "$size" ] || fail "far.pdf has the wrong size"
run takeleaf far.pdf
mkdir near
cp score.pdf near/
run takeleaf near/score.pdf
for page in 1 2 3; do
  cmp "near/score$page.dat" "far$page.dat" || fail "page $page of the 2 GiB file reads differently"
done
truncate -s 4G huge.pdf
cat score.pdf >>huge.pdf
if "$wrappers/thinrule" huge.pdf out.pdf >huge.log; then fail "a file of 4 GiB is accepted"; fi
grep -qx "ERROR - File \[huge.pdf\] is 4 GiB or larger, which is too large, in get_file_size." huge.log ||
  fail "no refusal of the 4 GiB file: $(cat huge.log)"
[ ! -e out.pdf ] || fail "an output file was made for the 4 GiB input"
rm huge.pdf far.pdf

# The same-file guard.
ln score.pdf hard.pdf
ln -s score.pdf symbolic.pdf
mkdir sub
cp score.pdf original.pdf
for output in hard.pdf symbolic.pdf '.\score.pdf' 'sub\..\score.pdf' "$work/sub/../score.pdf"; do
  if "$wrappers/thinrule" score.pdf "$output" >guard.log; then fail "output [$output] is accepted"; fi
  grep -qxF "ERROR - The output file [$output] is the same file as the input file [score.pdf]." guard.log ||
    fail "output [$output] is not refused as the input: $(cat guard.log)"
  cmp score.pdf original.pdf || fail "the input changed with output [$output]"
done
# A file of the same contents is another file.
run thinrule score.pdf original.pdf
echo "console test passed"
