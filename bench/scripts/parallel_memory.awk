# The memory table of bench/parallel.sh from its results (input, case, kind,
# processors, repetition, wall s, processor s, peak KiB, status): one row per
# input and case, the largest peak resident memory over the repetitions on
# each processor count, how far the largest of them lies above the
# one-processor run's, and whether that is within the look-ahead's budget.
BEGIN { FS = "\t"; budget_mib = 64 }
$3 == "program" {
  key = $1 SUBSEP $2 SUBSEP $4
  if ($8 > peak[key]) peak[key] = $8
  if (!(($1, $2) in row_seen)) { row_seen[$1, $2] = 1; rows[++row_count] = $1 SUBSEP $2 }
  if (!($4 in count_seen)) { count_seen[$4] = 1; counts[++count_count] = $4 }
}
END {
  header = "| Input | Case |"
  rule = "|---|---|"
  for (k = 1; k <= count_count; ++k) {
    header = header " " counts[k] " CPU" (counts[k] > 1 ? "s" : "") ", MiB |"
    rule = rule "---:|"
  }
  print header " Most above 1 CPU, MiB | Within " budget_mib " MiB |"
  print rule "---:|---|"
  all_within = 1
  for (r = 1; r <= row_count; ++r) {
    split(rows[r], part, SUBSEP)
    one = peak[rows[r] SUBSEP 1]
    line = "| `" part[1] "` | " part[2] " |"
    most = 0
    for (k = 1; k <= count_count; ++k) {
      value = peak[rows[r] SUBSEP counts[k]]
      line = line sprintf(" %.1f |", value / 1024)
      if (value - one > most) most = value - one
    }
    within = most / 1024 <= budget_mib
    if (!within) all_within = 0
    print line sprintf(" %.1f | %s |", most / 1024, within ? "yes" : "**no**")
  }
  print ""
  print "Every run within " budget_mib " MiB of its one-processor peak: " (all_within ? "yes" : "**no**") "."
}
