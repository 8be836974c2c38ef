# shellcheck shell=bash disable=SC2034
# The common start of the scripts that run single cases beside the limit on a
# small input (profile.sh, counts.sh, widerule_pinned.sh), sourced after they
# set bench_dir and root_dir: the generator and limit program of
# build-bench/, the programs of $programs (build-bench-programs unless set),
# no table files, one repetition unless set, and the cases of cases.sh.
generator="$root_dir/build-bench/make_score_pdf"
limit="$root_dir/build-bench/limit_work"
programs=${programs:-$root_dir/build-bench-programs}
results=/dev/null
checks=/dev/null
inputs=/dev/null
repetitions=${repetitions:-1}
source "$bench_dir/scripts/cases.sh"
