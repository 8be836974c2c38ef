# Turns the measurements of run.sh into the Markdown tables of README.md.
# Input files: inputs.tsv (label, size, generator summary), results.tsv (one
# line per timed run, see measure.sh) and checks.tsv (label, size, case,
# whether the program wrote the limit program's bytes); the variable
# `processors` is the number of processors the runs were given. Times are
# medians of the wall times; a ratio is the median of the ratios of the runs
# of the same repetition, which ran within seconds of each other; peak memory
# is the largest of the repetitions. A target on time is judged on processor
# time against the limit's (the limit runs on one thread) and, separately,
# on wall time against the limit's processor time shared among the
# processors the program uses; a run that failed or wrote other bytes than
# the limit fails its row whatever its times.
BEGIN {
  FS = "\t"
  ncases = split("seekswap-replace seekswap-none thinrule thinrule-none takeleaf putleaf widerule",
                 cases, " ")
  what["seekswap-replace"] = "`seekswap /fs\"0.12 w\" /rs\"0.72 w\"` (every page changed)"
  what["seekswap-none"] = "`seekswap /fs\"0.13 w\" /rs\"0.72 w\"` (finds nothing: byte copy)"
  what["thinrule"] = "`thinrule` (a final barline on every page)"
  what["thinrule-none"] = "`thinrule` on the file without final barlines"
  what["takeleaf"] = "`takeleaf` (writes in<N>.dat)"
  what["putleaf"] = "`putleaf` from takeleaf's files"
  what["widerule"] = "`widerule` (thin lines raised on every page)"
  what["qpdf"] = "`qpdf --recompress-flate --compression-level=9`"
  what["cp"] = "`cp`"
  bound["seekswap-replace"] = 1.05; bound["thinrule"] = 1.05
  bound["takeleaf"] = 1.05; bound["putleaf"] = 1.05; bound["widerule"] = 1.05
  bound["seekswap-none"] = 1.2; bound["thinrule-none"] = 1.2
  # takeleaf has no look-ahead: one thread, whatever the machine offers.
  single_threaded["takeleaf"] = 1
  if (processors + 0 < 1) processors = 1
}
FNR == 1 { file++ }
file == 1 {
  if ($1 == "dense") { dense_size[++ndense] = $2; dense_summary[$2] = $3 }
  else { label[++nlabels] = $1; size_of[$1] = $2; summary[$1] = $3 }
  next
}
file == 2 {
  key = $1 SUBSEP $2 SUBSEP $3 SUBSEP $4
  count[key]++
  wall[key, $5] = $6 + 0
  cpu[key, $5] = $7 + $8
  if ($5 + 0 > last_repetition) last_repetition = $5 + 0
  if ($9 + 0 > peak[key] + 0) peak[key] = $9 + 0
  if ($10 != "0") status[key] = $10
  next
}
file == 3 { same[$1, $2, $3] = $4 }

function median_of(values, n,    i, j, v, sorted) {
  if (n == 0) return -1
  split("", sorted)
  for (i = 1; i <= n; i++) {
    v = values[i]
    for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
    sorted[j + 1] = v
  }
  if (n % 2 == 1) return sorted[(n + 1) / 2]
  return (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
function median(key,    r, n, values) {
  split("", values)
  n = 0
  for (r = 1; r <= last_repetition; r++) if ((key, r) in wall) values[++n] = wall[key, r]
  return median_of(values, n)
}
function median_cpu(key,    r, n, values) {
  split("", values)
  n = 0
  for (r = 1; r <= last_repetition; r++) if ((key, r) in cpu) values[++n] = cpu[key, r]
  return median_of(values, n)
}
# The median over the repetitions of the processor time (user and system) of
# a divided by that of b.
function paired_cpu(a, b,    r, n, values) {
  split("", values)
  n = 0
  for (r = 1; r <= last_repetition; r++) {
    if ((a, r) in cpu && (b, r) in cpu && cpu[b, r] > 0) values[++n] = cpu[a, r] / cpu[b, r]
  }
  return median_of(values, n)
}
# The median over the repetitions of the wall time of a divided by the
# processor time of b shared among n processors: 1 when a, on n processors,
# is as fast as b's work perfectly spread over them.
function paired_shared(a, b, n,    r, m, values) {
  split("", values)
  m = 0
  for (r = 1; r <= last_repetition; r++) {
    if ((a, r) in wall && (b, r) in cpu && cpu[b, r] > 0) values[++m] = wall[a, r] / (cpu[b, r] / n)
  }
  return median_of(values, m)
}
# The median over the repetitions of processor time divided by wall time:
# about 1 for a program on one thread.
function threads(a,    r, n, values) {
  split("", values)
  n = 0
  for (r = 1; r <= last_repetition; r++) {
    if ((a, r) in cpu && wall[a, r] > 0) values[++n] = cpu[a, r] / wall[a, r]
  }
  return median_of(values, n)
}
# The median over the repetitions of the time of a divided by the time of b.
function paired(a, b,    r, n, values) {
  split("", values)
  n = 0
  for (r = 1; r <= last_repetition; r++) {
    if ((a, r) in wall && (b, r) in wall && wall[b, r] > 0) values[++n] = wall[a, r] / wall[b, r]
  }
  return median_of(values, n)
}
function k(l, s, c, kind) { return l SUBSEP s SUBSEP c SUBSEP kind }
function seconds(key,    m) {
  if (status[key] == "missing") return "missing"
  m = median(key)
  if (m < 0) return "-"
  return sprintf("%.2f", m) (status[key] != "" ? " (exit " status[key] ")" : "")
}
function ratio(a, b,    m) {
  if (status[a] == "missing" || status[b] == "missing") return "-"
  m = paired(a, b)
  if (m < 0) return "-"
  return sprintf("%.3f", m)
}
function cpu_seconds(key,    m) {
  if (status[key] == "missing") return "missing"
  m = median_cpu(key)
  if (m < 0) return "-"
  return sprintf("%.2f", m)
}
function cpu_ratio(a, b,    m) {
  if (status[a] == "missing" || status[b] == "missing") return "-"
  m = paired_cpu(a, b)
  if (m < 0) return "-"
  return sprintf("%.3f", m)
}
function shared_ratio(a, b, n,    m) {
  if (status[a] == "missing" || status[b] == "missing") return "-"
  m = paired_shared(a, b, n)
  if (m < 0) return "-"
  return sprintf("%.3f", m)
}
function processors_used(c) { return c in single_threaded ? 1 : processors }
function mib(key) {
  if (status[key] == "missing" || count[key] == 0) return "-"
  return sprintf("%.1f", peak[key] / 1024)
}
function size_text(l) { return size_of[l] " pages" }

function size_table(l,    s, c, i, p, lim, q) {
  s = size_of[l]
  q = k(l, s, "qpdf", "qpdf")
  printf "### %s (scale %s)\n\n%s\n\n", size_text(l), l, summary[l]
  print "| Run | Seconds | CPU s | Limit s | Limit CPU s | × limit | × limit, CPU | CPUs | Seconds ÷ (limit CPU s ÷ CPUs) | × qpdf | Peak MiB | Limit peak MiB | Same bytes as limit |"
  print "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|"
  for (i = 1; i <= ncases; i++) {
    c = cases[i]; p = k(l, s, c, "program"); lim = k(l, s, c, "limit")
    printf "| %s%s | %s | %s | %s | %s | %s | %s | %d | %s | %s | %s | %s | %s |\n", what[c],
      (failure(l, s, c, p, lim) == "" ? "" : " **failed**"),
      seconds(p), cpu_seconds(p), seconds(lim), cpu_seconds(lim), ratio(p, lim), cpu_ratio(p, lim),
      processors_used(c), shared_ratio(p, lim, processors_used(c)), ratio(p, q), mib(p), mib(lim),
      (same[l, s, c] == "" ? "-" : same[l, s, c])
  }
  lim = k(l, s, "seekswap-replace", "limit")
  printf "| %s | %s | %s | %s | %s | %s | %s | | | 1 | %s | | |\n", what["qpdf"], seconds(q),
    cpu_seconds(q), seconds(lim), cpu_seconds(lim), ratio(q, lim), cpu_ratio(q, lim), mib(q)
  p = k(l, s, "cp", "cp")
  printf "| %s | %s | %s | | | | | | | %s | %s | | |\n\n", what["cp"], seconds(p),
    cpu_seconds(p), ratio(p, q), mib(p)
}

function growth_table(    i, j, c, kind, row, p, a, b) {
  printf "### Growth with the size\n\nSeconds and peak MiB at each size; the growth columns divide the time at one size by the time at the size before it.\n\n"
  row = "| Run |"; sep = "|---|"
  for (j = 1; j <= nlabels; j++) { row = row " s at " size_text(label[j]) " |"; sep = sep "---:|" }
  for (j = 2; j <= nlabels; j++) { row = row " growth " label[j - 1] "→" label[j] " |"; sep = sep "---:|" }
  for (j = 1; j <= nlabels; j++) { row = row " MiB at " label[j] " |"; sep = sep "---:|" }
  print row; print sep
  for (i = 1; i <= ncases + 2; i++) {
    if (i <= ncases) { c = cases[i]; kind = "program" }
    else if (i == ncases + 1) { c = "qpdf"; kind = "qpdf" }
    else { c = "cp"; kind = "cp" }
    for (pass = 1; pass <= (kind == "program" ? 2 : 1); pass++) {
      if (pass == 2) kind = "limit"
      row = "| " (kind == "limit" ? "limit for " c : what[c]) " |"
      for (j = 1; j <= nlabels; j++) row = row " " seconds(k(label[j], size_of[label[j]], c, kind)) " |"
      for (j = 2; j <= nlabels; j++) {
        a = k(label[j], size_of[label[j]], c, kind); b = k(label[j - 1], size_of[label[j - 1]], c, kind)
        row = row " " ratio(a, b) " |"
      }
      for (j = 1; j <= nlabels; j++) row = row " " mib(k(label[j], size_of[label[j]], c, kind)) " |"
      print row
    }
  }
  print ""
}

function dense_table(    i, s, p, lim, prev) {
  printf "### One page, dense with the searched bytes\n\n"
  print "| Page | Seconds | Limit s | × limit | growth | Peak MiB | Limit peak MiB | Same bytes as limit |"
  print "|---|---:|---:|---:|---:|---:|---:|:---:|"
  for (i = 1; i <= ndense; i++) {
    s = dense_size[i]; p = k("dense", s, "seekswap-replace", "program"); lim = k("dense", s, "seekswap-replace", "limit")
    printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", dense_summary[s], seconds(p), seconds(lim),
      ratio(p, lim), (i > 1 ? ratio(p, prev) : ""), mib(p), mib(lim),
      (same["dense", s, "seekswap-replace"] == "" ? "-" : same["dense", s, "seekswap-replace"])
    prev = p
  }
  print ""
}

function verdict(value, limit, unit,    v) {
  if (value == "-" || value == "missing") return "not measured"
  v = value + 0
  if (v <= limit) return sprintf("met (%s%s)", value, unit)
  return sprintf("**missed** (%s%s, %.0f%% over %s%s)", value, unit, (v / limit - 1) * 100, limit, unit)
}

# Why the run of case c fails its row whatever its times, or "": a failed
# run of the program or of the limit, or other bytes than the limit's.
function failure(l, s, c, p, lim) {
  if (status[p] == "missing") return "the program is missing"
  if (count[p] == 0) return "the program did not run"
  if (status[p] != "") return "the program failed (exit status " status[p] ")"
  if (status[lim] != "") return "the limit failed (exit status " status[lim] ")"
  if (same[l, s, c] != "yes") return "its bytes differ from the limit's"
  return ""
}

function targets(    l, s, i, c, p, lim, q, j, why) {
  l = label[1]
  for (j = 1; j <= nlabels; j++) if (label[j] == "1") l = "1"
  s = size_of[l]; q = k(l, s, "qpdf", "qpdf")
  printf "### Targets (at %s)\n\n", size_text(l)
  for (i = 1; i <= ncases; i++) {
    c = cases[i]; p = k(l, s, c, "program"); lim = k(l, s, c, "limit")
    why = failure(l, s, c, p, lim)
    if (why != "") {
      printf "- %s: **failed**: %s\n", what[c], why
      continue
    }
    printf "- %s: processor time ≤ %s× the limit's: %s", what[c], bound[c],
      verdict(cpu_ratio(p, lim), bound[c], "×")
    printf "; seconds ≤ %s× the limit's processor time ÷ %d processor%s: %s", bound[c],
      processors_used(c), (processors_used(c) == 1 ? "" : "s"),
      verdict(shared_ratio(p, lim, processors_used(c)), bound[c], "×")
    printf "; peak < 48 MiB: %s", verdict(mib(p), 48, " MiB")
    if (ratio(p, q) != "-") printf "; %s qpdf (%s×)", (ratio(p, q) + 0 < 1 ? "ahead of" : "**behind**"), ratio(p, q)
    if (threads(p) > 1.2) printf "; %.1f s of processor time per second", threads(p)
    for (j = 1; j <= nlabels; j++) {
      if (label[j] == l && j < nlabels && label[j + 1] + 0 == 2 * label[j]) {
        printf "; double size ≤ 2.1× the time: %s", verdict(ratio(k(label[j + 1], size_of[label[j + 1]], c, "program"), p), 2.1, "×")
      }
    }
    if (nlabels > 1) printf "; peak from %s to %s MiB over the sizes", mib(k(label[1], size_of[label[1]], c, "program")), mib(k(label[nlabels], size_of[label[nlabels]], c, "program"))
    printf "\n"
  }
  if (ndense > 0) {
    p = k("dense", dense_size[ndense], "seekswap-replace", "program")
    lim = k("dense", dense_size[ndense], "seekswap-replace", "limit")
    why = failure("dense", dense_size[ndense], "seekswap-replace", p, lim)
    if (why != "") {
      printf "- dense page (%s bytes): **failed**: %s\n\n", dense_size[ndense], why
      return
    }
    printf "- dense page (%s bytes): seekswap's processor time %s", dense_size[ndense],
      (cpu_ratio(p, lim) == "-" ? "not measured" : cpu_ratio(p, lim) "× the limit's")
    if (ndense > 1) {
      printf "; growth from the size before: %s", verdict(ratio(p, k("dense", dense_size[ndense - 1], "seekswap-replace", "program")), 2.1, "×")
    }
    printf "\n"
  }
  print ""
}

END {
  for (j = 1; j <= nlabels; j++) size_table(label[j])
  if (nlabels > 1) growth_table()
  if (ndense > 0) dense_table()
  if (nlabels > 0) targets()
}
