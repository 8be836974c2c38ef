# shellcheck shell=bash disable=SC2154
# The inputs and the timed commands, sourced by run.sh.
# It uses the settings of run.sh: generator, limit, programs, work, results,
# checks, inputs, repetitions, pages, page_bytes, other_bytes, dense_bytes and
# dense_occurrences.

case_names=(seekswap-replace seekswap-none thinrule thinrule-none takeleaf putleaf widerule)

# scaled NUMBER FACTOR: the product, rounded to an integer.
scaled() { awk -v n="$1" -v f="$2" 'BEGIN { printf "%d", n * f + 0.5 }'; }

# generate DIRECTORY GENERATOR-OPTIONS...: DIRECTORY/in.pdf and its page list,
# checked with qpdf; kept from an earlier run when made with the same
# options by the same generator.
generate() {
  local dir=$1
  shift
  local stamp="$dir/in.parameters"
  local wanted
  wanted="$* $(cksum <"$generator")"
  if [ -f "$dir/in.pdf" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "   $dir/in.pdf: made earlier with the same parameters"
    return
  fi
  mkdir -p "$dir"
  rm -f "$stamp"
  "$generator" "$@" "$dir/in.pdf" | sed "s|^$dir/||" >"$dir/in.summary"
  echo "   $(cat "$dir/in.summary")"
  if ! qpdf --check "$dir/in.pdf" >"$dir/check.txt" 2>&1; then
    echo "qpdf --check fails on $dir/in.pdf:" >&2
    cat "$dir/check.txt" >&2
    exit 1
  fi
  echo "   qpdf --check: no errors"
  echo "$wanted" >"$stamp"
}

# make_input_without_barlines DIRECTORY: DIRECTORY/nobar.pdf, the input with
# every final barline already rewritten (by the limit program), so that
# thinrule finds none.
make_input_without_barlines() {
  local dir=$1
  local stamp="$dir/nobar.parameters"
  local wanted
  wanted="$(cat "$dir/in.parameters") $(cksum <"$limit")"
  if [ -f "$dir/nobar.pdf" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return
  fi
  "$limit" barline "$dir/in.pdf" "$dir/nobar.pdf"
  cp "$dir/in.pdf.pages" "$dir/nobar.pdf.pages"
  echo "$wanted" >"$stamp"
}

# program_path NAME: the program in the build directory $programs.
program_path() {
  if [ -x "$programs/tools/$1/$1" ]; then
    echo "$programs/tools/$1/$1"
  else
    echo "$programs/tools/$1"
  fi
}

# run_case DIRECTORY LABEL SIZE CASE REPETITION: one timed run of the program
# and one of the limit program doing the same work.
run_case() {
  local dir=$1 label=$2 size=$3 case_name=$4 repetition=$5
  local program_output="$dir/out/$case_name.program.pdf"
  local limit_output="$dir/out/$case_name.limit.pdf"
  local -a program limit_arguments
  rm -f "$program_output" "$limit_output"
  case $case_name in
    seekswap-replace)
      program=(seekswap "/fs0.12 w" "/rs0.72 w" "$dir/in.pdf" "$program_output")
      limit_arguments=(replace "$dir/in.pdf" "$limit_output" "0.12 w" "0.72 w") ;;
    seekswap-none)
      program=(seekswap "/fs0.13 w" "/rs0.72 w" "$dir/in.pdf" "$program_output")
      limit_arguments=(replace "$dir/in.pdf" "$limit_output" "0.13 w" "0.72 w") ;;
    thinrule)
      program=(thinrule "$dir/in.pdf" "$program_output")
      limit_arguments=(barline "$dir/in.pdf" "$limit_output") ;;
    thinrule-none)
      program=(thinrule "$dir/nobar.pdf" "$program_output")
      limit_arguments=(barline "$dir/nobar.pdf" "$limit_output") ;;
    takeleaf)
      rm -f "$dir"/extract-program/in[0-9]*.dat "$dir"/extract-limit/in[0-9]*.dat
      program=(takeleaf "$dir/extract-program/in.pdf")
      limit_arguments=(extract "$dir/extract-limit/in.pdf") ;;
    putleaf)
      program=(putleaf "$dir/extract-program/in.pdf" "$program_output")
      limit_arguments=(put "$dir/extract-limit/in.pdf" "$limit_output") ;;
    widerule)
      program=(widerule "$dir/in.pdf" "$program_output")
      limit_arguments=(widen "$dir/in.pdf" "$limit_output") ;;
  esac
  local binary
  binary=$(program_path "${program[0]}")
  local log="$dir/logs/$case_name"
  # Odd repetitions run the program first, even ones the limit first, so that
  # a machine growing slower or faster during a run favours neither.
  if [ $((repetition % 2)) -eq 0 ]; then
    measure "$label" "$size" "$case_name" limit "$repetition" "$log.limit.log" -- \
      "$limit" "${limit_arguments[@]}"
  fi
  if [ -x "$binary" ]; then
    measure "$label" "$size" "$case_name" program "$repetition" "$log.program.log" -- \
      "$binary" "${program[@]:1}"
  else
    printf '%s\t%s\t%s\tprogram\t%s\t0\t0\t0\t0\tmissing\n' "$label" "$size" "$case_name" \
      "$repetition" >>"$results"
    echo "  $case_name: $binary is missing"
  fi
  if [ $((repetition % 2)) -eq 1 ]; then
    measure "$label" "$size" "$case_name" limit "$repetition" "$log.limit.log" -- \
      "$limit" "${limit_arguments[@]}"
  fi
  # putleaf reads what takeleaf wrote; without takeleaf it reads the limit's files.
  if [ "$case_name" = takeleaf ]; then
    rm -f "$dir/extract-program/from-limit"
    if [ ! -f "$dir/extract-program/in1.dat" ]; then
      cp "$dir"/extract-limit/in[0-9]*.dat "$dir/extract-program/"
      touch "$dir/extract-program/from-limit"
    fi
  fi
  if [ "$repetition" -eq "$repetitions" ]; then
    check_output "$dir" "$label" "$size" "$case_name"
  fi
  rm -f "$program_output" "$limit_output"
}

# check_output DIRECTORY LABEL SIZE CASE: whether the program wrote the limit
# program's bytes.
check_output() {
  local dir=$1 label=$2 size=$3 case_name=$4
  local same=no
  if [ "$case_name" = takeleaf ] && [ -f "$dir/extract-program/from-limit" ]; then
    same=-
  elif [ "$case_name" = takeleaf ]; then
    same=yes
    local file
    for file in "$dir"/extract-limit/in[0-9]*.dat; do
      cmp -s "$file" "$dir/extract-program/${file##*/}" || same=no
    done
  elif [ ! -f "$dir/out/$case_name.program.pdf" ]; then
    same=-
  elif cmp -s "$dir/out/$case_name.program.pdf" "$dir/out/$case_name.limit.pdf"; then
    same=yes
  fi
  printf '%s\t%s\t%s\t%s\n' "$label" "$size" "$case_name" "$same" >>"$checks"
}

# make_run_folders DIRECTORY: the folders a run writes into, and the input
# linked into the two folders where takeleaf and the limit write page data.
make_run_folders() {
  local dir=$1 sub
  mkdir -p "$dir/out" "$dir/logs" "$dir/extract-program" "$dir/extract-limit"
  for sub in extract-program extract-limit; do
    ln -f "$dir/in.pdf" "$dir/$sub/in.pdf"
    ln -f "$dir/in.pdf.pages" "$dir/$sub/in.pdf.pages"
  done
}

# prepare_size SCALE: the default input times SCALE, in $work/pages-<pages>;
# adds the size to size_labels, size_pages and size_dirs.
prepare_size() {
  local scale=$1
  local size other
  size=$(scaled "$pages" "$scale")
  other=$(scaled "$other_bytes" "$scale")
  local dir="$work/pages-$size"
  echo "== $size pages (scale $scale)"
  generate "$dir" --pages "$size" --page-bytes "$page_bytes" --other-bytes "$other"
  make_input_without_barlines "$dir"
  printf '%s\t%s\t%s\n' "$scale" "$size" "$(cat "$dir/in.summary")" >>"$inputs"
  make_run_folders "$dir"
  size_labels+=("$scale")
  size_pages+=("$size")
  size_dirs+=("$dir")
}

# prepare_dense FRACTION: one page of FRACTION times the dense size, with as
# many occurrences in proportion; adds it to dense_sizes and dense_dirs.
prepare_dense() {
  local fraction=$1
  local bytes occurrences
  bytes=$(scaled "$dense_bytes" "$fraction")
  occurrences=$(scaled "$dense_occurrences" "$fraction")
  local dir="$work/dense-$bytes"
  echo "== one page of $bytes bytes with $occurrences occurrences"
  generate "$dir" --pages 1 --page-bytes "$bytes" --other-bytes 0 --occurrences "$occurrences"
  printf 'dense\t%s\t%s\n' "$bytes" "$bytes bytes, $occurrences occurrences" >>"$inputs"
  mkdir -p "$dir/out" "$dir/logs"
  dense_sizes+=("$bytes")
  dense_dirs+=("$dir")
}

# run_repetition REPETITION: every case at every size, each program next to
# its limit and each size next to the others (in turn forwards and
# backwards), so that the ratios compare runs made close together.
run_repetition() {
  local repetition=$1
  local case_name k dir
  local -a order=("${!size_dirs[@]}")
  if [ $((repetition % 2)) -eq 0 ]; then
    order=()
    for k in "${!size_dirs[@]}"; do order=("$k" "${order[@]}"); done
  fi
  echo "== repetition $repetition of $repetitions"
  for case_name in "${case_names[@]}"; do
    for k in "${order[@]}"; do
      run_case "${size_dirs[$k]}" "${size_labels[$k]}" "${size_pages[$k]}" "$case_name" \
        "$repetition"
    done
  done
  for k in "${!size_dirs[@]}"; do
    dir=${size_dirs[$k]}
    rm -f "$dir/out/qpdf.pdf" "$dir/out/cp.pdf"
    measure "${size_labels[$k]}" "${size_pages[$k]}" qpdf qpdf "$repetition" \
      "$dir/logs/qpdf.log" -- \
      qpdf --recompress-flate --compression-level=9 "$dir/in.pdf" "$dir/out/qpdf.pdf"
    measure "${size_labels[$k]}" "${size_pages[$k]}" cp cp "$repetition" "$dir/logs/cp.log" -- \
      cp "$dir/in.pdf" "$dir/out/cp.pdf"
    rm -f "$dir/out/qpdf.pdf" "$dir/out/cp.pdf"
    rm -f "$dir"/extract-program/in[0-9]*.dat "$dir"/extract-limit/in[0-9]*.dat
  done
  for k in "${!dense_dirs[@]}"; do
    run_case "${dense_dirs[$k]}" dense "${dense_sizes[$k]}" seekswap-replace "$repetition"
  done
}
