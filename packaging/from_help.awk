# Turns a program's --help text into its manual page or its bash completion,
# so that neither can fall behind the options the program really has.
#
#   awk -f from_help.awk -v mode=man -v program=NAME -v version=V -v date=D \
#       HELP TEMPLATE             the manual page: TEMPLATE with its @...@ lines filled
#   awk -f from_help.awk -v mode=bash -v program=NAME HELP
#                                 a bash completion function for NAME
#
# The help text is read in this shape:
#   Usage: NAME ...           one or more synopsis lines, the later ones indented
#   text                      paragraphs, separated by empty lines
#     --option ARG  text      an option: two spaces, its name and argument, two
#                   text      or more spaces, its description; deeper lines go on
#                     table   with it, lines indented past the description are
#                             kept as they stand (a table)
#   Example(s): NAME ...      examples, one per line, the later ones indented
#
# Template lines @TH@, @SYNOPSIS@, @DESCRIPTION@, @OPTIONS@ and @EXAMPLES@ are
# replaced by the generated parts; every other line is copied as it stands.

function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }

function indent_of(s) { match(s, /^ */); return RLENGTH }

# Text for roff: backslashes printed as such, minus signs in words that begin
# with one (options), and no control character at the start of a line.
function roff(s,    out, n, i, words, seps, w) {
  gsub(/\\/, "\\e", s)
  out = ""
  while (match(s, /(^|[ (])-[-A-Za-z0-9]*/)) {
    w = substr(s, RSTART, RLENGTH)
    gsub(/-/, "\\-", w)
    out = out substr(s, 1, RSTART - 1) w
    s = substr(s, RSTART + RLENGTH)
  }
  out = out s
  if (out ~ /^[.']/) out = "\\&" out
  return out
}

# An option's name and argument: the names in bold, the argument in italics.
function roff_term(term,    n, parts, i, out, p) {
  n = split(term, parts, " ")
  out = ""
  for (i = 1; i <= n; ++i) {
    p = parts[i]
    if (p ~ /^-/) {
      sub(/,$/, "", p)
      gsub(/-/, "\\-", p)
      out = out (i > 1 ? (parts[i - 1] ~ /,$/ ? ", " : " ") : "") "\\fB" p "\\fR"
    } else {
      out = out " \\fI" roff(p) "\\fR"
    }
  }
  return out
}

# The numbers that open the entries of option i's table, in increasing order.
# An entry is a number and a word; the entries stand in columns, found where
# a number opens a row or follows two spaces. A number in such a column that
# opens an entry's name is an entry too ("Glyph Only 10 Wavespell").
function table_numbers(i,    r, row, p, col, n, values, c, seen, list, count, k, t) {
  split("", col)
  for (r = 1; r <= nrows[i]; ++r) {
    row = rows[i, r]
    if (row ~ /^\001/) continue
    row = " " row
    for (p = 2; p <= length(row); ++p)
      if (substr(row, p, 1) ~ /[0-9]/ && substr(row, p - 1, 1) == " " &&
          (p == 2 || substr(row, p - 2, 1) == " "))
        col[p] = 1
  }
  values = ""
  for (r = 1; r <= nrows[i]; ++r) {
    row = rows[i, r]
    if (row ~ /^\001/) continue
    row = " " row " "
    for (p in col) {
      c = p + 0
      if (substr(row, c - 1, 1) != " " || substr(row, c, 1) !~ /[0-9]/) continue
      n = substr(row, c)
      match(n, /^[0-9]+/)
      if (substr(n, RLENGTH + 1, 2) !~ /^ [A-Za-z0-9]/) continue
      n = substr(n, 1, RLENGTH)
      if (!(n in seen)) { seen[n] = 1; list[++count] = n + 0 }
    }
  }
  for (k = 2; k <= count; ++k)
    for (p = k; p > 1 && list[p - 1] > list[p]; --p) { t = list[p]; list[p] = list[p - 1]; list[p - 1] = t }
  values = ""
  for (k = 1; k <= count; ++k) values = values (k > 1 ? " " : "") list[k]
  return values
}

function flush_paragraph() {
  if (para != "") { paras[++nparas] = para; para = "" }
}

# ---- reading the help text (the first file) ----
FNR == NR {
  line = $0
  sub(/[ \t]+$/, "", line)
  if (state == "" && line ~ /^Usage: /) {
    state = "usage"
    usage[++nusage] = trim(substr(line, 8))
    next
  }
  if (state == "usage" && line ~ /^ +[^ ]/) { usage[++nusage] = trim(line); next }
  if (state == "usage") state = "text"

  if (line ~ /^Examples?: /) {
    flush_paragraph()
    sub(/^Examples?: +/, "", line)
    examples[++nexamples] = line
    state = "examples"
    next
  }
  if (state == "examples" && line ~ /^ +[^ ]/) { examples[++nexamples] = trim(line); next }

  if (line ~ /^  -/) {
    flush_paragraph()
    state = "options"
    ++nopts
    body = substr(line, 3)
    if (match(body, /  +/)) {
      term[nopts] = substr(body, 1, RSTART - 1)
      desc_col = 2 + RSTART + RLENGTH - 1
      text[nopts] = substr(body, RSTART + RLENGTH)
    } else {
      term[nopts] = body
      text[nopts] = ""
    }
    nrows[nopts] = 0
    next
  }
  if (state == "options" && line ~ /^   +[^ ]/) {
    if (desc_col == 0 || indent_of(line) <= desc_col) {
      if (nrows[nopts] > 0) {
        rows[nopts, ++nrows[nopts]] = "\001" trim(line)
      } else {
        text[nopts] = (text[nopts] == "" ? "" : text[nopts] " ") trim(line)
      }
    } else {
      rows[nopts, ++nrows[nopts]] = substr(line, desc_col + 1)
    }
    next
  }
  if (line == "") { flush_paragraph(); if (state != "usage") state = "text"; next }
  state = "text"
  para = (para == "" ? "" : para " ") trim(line)
  next
}

# ---- the manual page: the template (the second file) ----
mode == "man" && /^@TH@$/ {
  printf ".TH %s 1 \"%s\" \"%s %s\" \"User Commands\"\n", toupper(program), date, program, version
  next
}
mode == "man" && /^@SYNOPSIS@$/ {
  for (i = 1; i <= nusage; ++i) {
    u = usage[i]
    sub("^" program " ?", "", u)
    n = split(u, uw, " ")
    out = "\\fB" program "\\fR"
    for (k = 1; k <= n; ++k) {
      w = uw[k]
      if (w ~ /^\[?-/) {
        gsub(/-/, "\\-", w)
        sub(/^\[?\\-[-A-Za-z0-9\\]*/, "\\fB&\\fR", w)
        sub(/\\fB\[/, "[\\fB", w)
      } else if (w ~ /[A-Z]/) {
        sub(/[A-Z][A-Z]*/, "\\fI&\\fR", w)
      }
      out = out " " w
    }
    print (i > 1 ? ".br\n" : "") out
  }
  next
}
mode == "man" && /^@DESCRIPTION@$/ {
  for (i = 1; i <= nparas; ++i) print (i > 1 ? ".PP\n" : "") roff(paras[i])
  next
}
mode == "man" && /^@OPTIONS@$/ {
  for (i = 1; i <= nopts; ++i) {
    print ".TP"
    print roff_term(term[i])
    if (text[i] != "") print roff(text[i])
    inrows = 0
    for (r = 1; r <= nrows[i]; ++r) {
      row = rows[i, r]
      if (row ~ /^\001/) {
        if (inrows) { print ".fi"; inrows = 0 }
        print roff(substr(row, 2))
        continue
      }
      if (!inrows) { print ".nf"; inrows = 1 }
      print roff(row)
    }
    if (inrows) print ".fi"
  }
  next
}
mode == "man" && /^@EXAMPLES@$/ {
  if (nexamples == 0) next
  print ".SH EXAMPLES"
  print ".nf"
  for (i = 1; i <= nexamples; ++i) print roff(examples[i])
  print ".fi"
  next
}
mode == "man" { print; next }

# ---- the bash completion: everything comes from the help text ----
END {
  if (mode != "bash") exit
  fn = "_" program
  gsub(/[^A-Za-z0-9_]/, "_", fn)
  words = ""
  cases = ""
  for (i = 1; i <= nopts; ++i) {
    n = split(term[i], parts, " ")
    names = ""
    arg = ""
    for (k = 1; k <= n; ++k) {
      p = parts[k]
      sub(/,$/, "", p)
      if (p ~ /^-/) { names = names (names == "" ? "" : "|") p; words = words " " p }
      else arg = p
    }
    if (arg == "") continue
    # The values an argument may take: words listed with "|", the numbers
    # that open the entries of the option's table, files, or anything.
    values = ""
    if (arg ~ /\|/) {
      values = arg
      gsub(/\|/, " ", values)
    } else {
      values = table_numbers(i)
    }
    if (values != "")
      action = "COMPREPLY=($(compgen -W \"" values "\" -- \"$cur\"))"
    else if (arg ~ /FILE|DIR|PATH/)
      action = "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))"
    else
      action = "COMPREPLY=()"
    cases = cases "    " names ")\n      " action "\n      return\n      ;;\n"
  }
  print "# bash completion for " program ": its options and their values, made"
  print "# from its --help when it was built. Needs nothing but bash."
  print fn "() {"
  print "  local cur=${COMP_WORDS[COMP_CWORD]} prev="
  print "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}"
  print "  # bash splits --option=value into --option, = and value."
  print "  if [[ $cur == = ]]; then"
  print "    cur="
  print "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then"
  print "    prev=${COMP_WORDS[COMP_CWORD - 2]}"
  print "  fi"
  print "  case $prev in"
  printf "%s", cases
  print "  esac"
  print "  if [[ $cur == -* ]]; then"
  print "    COMPREPLY=($(compgen -W \"" trim(words) "\" -- \"$cur\"))"
  print "  fi"
  print "}"
  print "complete -F " fn " " program
}
