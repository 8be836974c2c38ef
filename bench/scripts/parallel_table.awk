# The tables of bench/parallel.sh from its results (input, case, kind,
# processors, repetition, wall s, processor s, peak KiB, status): one table
# per input, one row per case and processor count, with medians over the
# repetitions (the largest peak).
function median(key,    n, i, j, t, v) {
  n = split(values[key], v, " ")
  for (i = 2; i <= n; ++i) {
    t = v[i]
    for (j = i - 1; j >= 1 && v[j] > t; --j) v[j + 1] = v[j]
    v[j + 1] = t
  }
  return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
BEGIN { FS = "\t" }
{
  key = $1 SUBSEP $2 SUBSEP $3 SUBSEP $4
  if (!(key in seen)) { seen[key] = 1 }
  values[key SUBSEP "wall"] = values[key SUBSEP "wall"] " " $6
  values[key SUBSEP "cpu"] = values[key SUBSEP "cpu"] " " $7
  if ($8 > peak[key]) peak[key] = $8
  if ($9 != 0) failed[key] = $9
  if (!($1 in input_seen)) { input_seen[$1] = 1; inputs[++input_count] = $1 }
  if (!(($1, $2) in case_seen)) { case_seen[$1, $2] = 1; cases[$1, ++case_count[$1]] = $2 }
  if ($3 == "program" && !(($1, $4) in count_seen)) {
    count_seen[$1, $4] = 1; counts[$1, ++count_count[$1]] = $4
  }
}
END {
  for (i = 1; i <= input_count; ++i) {
    input = inputs[i]
    print "### `" input "`"
    print ""
    print "| Case | CPUs | Seconds | CPU s | Peak MiB | Limit CPU s | Limit peak MiB | × limit, CPU | Seconds ÷ (limit CPU s ÷ CPUs) |"
    print "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (c = 1; c <= case_count[input]; ++c) {
      name = cases[input, c]
      limit_key = input SUBSEP name SUBSEP "limit" SUBSEP 1
      limit_cpu = median(limit_key SUBSEP "cpu")
      for (k = 1; k <= count_count[input]; ++k) {
        count = counts[input, k]
        key = input SUBSEP name SUBSEP "program" SUBSEP count
        wall = median(key SUBSEP "wall")
        cpu = median(key SUBSEP "cpu")
        status = (key in failed) ? " (exit " failed[key] ")" : ""
        printf "| %s%s | %d | %.2f | %.2f | %.1f | %.2f | %.1f | %.3f | %.3f |\n", name, status, count, \
          wall, cpu, peak[key] / 1024, limit_cpu, peak[limit_key] / 1024, \
          (limit_cpu > 0 ? cpu / limit_cpu : 0), (limit_cpu > 0 ? wall / (limit_cpu / count) : 0)
      }
    }
    print ""
  }
}
