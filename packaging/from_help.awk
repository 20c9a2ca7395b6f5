# SPDX-License-Identifier: GPL-3.0-or-later
# Turns a program's --help text into its manual page or its bash completion,
# so that neither can fall behind the options the program really has.
#
#   awk -f from_help.awk -v mode=man -v program=NAME -v version=V -v date=D \
#       HELP TEMPLATE             the manual page: TEMPLATE with its @...@ lines filled
#   awk -f from_help.awk -v mode=bash -v program=NAME HELP
#                                 a bash completion function for NAME
#
# The help text is read in this shape:
#   Usage: NAME ...           the synopsis: one form a line, each later form
#          NAME ...           indented and opening with NAME; an indented line
#              ...            that does not open with NAME goes on with its form
#   summary                   a line right below the forms: what NAME does
#   text                      paragraphs, separated by empty lines; an indented
#     example                 line inside one is kept as it stands (an example)
#     --option ARG  text      an option: two spaces, its name and argument, two
#                   text      or more spaces, its description; deeper lines go on
#                     table   with it, lines indented past the description are
#                             kept as they stand (a table). A term alone on its
#                             line has its description start on the next one
#   Example(s): NAME ...      examples, one per line, the later ones indented
#
# Template lines @TH@, @SYNOPSIS@, @DESCRIPTION@, @OPTIONS@ and @EXAMPLES@ are
# replaced by the generated parts; every other line is copied as it stands.
# The summary is left out of DESCRIPTION: the template's own first paragraph
# says it at more length.
#
# The completion offers for an option's argument: the literal words of ARG
# when it lists choices with "|" (letter|a4; of LENGTH|none only none, as a
# word in capitals stands for a value); the numbers that open the entries of
# the option's table; file names, each one word whatever it holds, when ARG
# is FILE, DIR or PATH or the description calls it "file ARG"; the queues of
# the CUPS server (lpstat -e) when the description calls it "queue ARG";
# else nothing.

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

# An option's name and argument: the names in bold, the argument in italics;
# of a list of choices (LENGTH|none) the literal words in bold.
function roff_term(term,    n, parts, i, out, p, m, choices, k) {
  n = split(term, parts, " ")
  out = ""
  for (i = 1; i <= n; ++i) {
    p = parts[i]
    if (p ~ /^-/) {
      sub(/,$/, "", p)
      gsub(/-/, "\\-", p)
      out = out (i > 1 ? (parts[i - 1] ~ /,$/ ? ", " : " ") : "") "\\fB" p "\\fR"
    } else {
      m = split(p, choices, "|")
      out = out " "
      for (k = 1; k <= m; ++k)
        out = out (k > 1 ? "|" : "") (m > 1 && literal(choices[k]) ? "\\fB" : "\\fI") roff(choices[k]) "\\fR"
    }
  }
  return out
}

# Whether a choice is a word written as it stands (letter, none), not one in
# capitals that names a value the user writes (LENGTH).
function literal(choice) { return choice ~ /^[a-z0-9][a-z0-9._-]*$/ }

# The literal words of a list of choices (letter|a4, LENGTH|none), parted by
# spaces; empty when arg lists no choices.
function literal_choices(arg,    n, choices, k, values) {
  if (arg !~ /\|/) return ""
  n = split(arg, choices, "|")
  values = ""
  for (k = 1; k <= n; ++k)
    if (literal(choices[k])) values = values (values == "" ? "" : " ") choices[k]
  return values
}

# The numbers that open the entries of option i's table, in increasing order.
# An entry is a number and a name; it opens a row or stands after two spaces
# (the columns' numbers are right-aligned, so they need not start in one
# column), and one space parts the number from the name.
function table_numbers(i,    r, row, rest, n, seen, list, count, k, p, t, values) {
  count = 0
  for (r = 1; r <= nrows[i]; ++r) {
    row = rows[i, r]
    if (row ~ /^\001/) continue
    rest = "  " row
    while (match(rest, /  +[0-9]+ [^ ]/)) {
      n = substr(rest, RSTART, RLENGTH - 2)
      gsub(/ /, "", n)
      if (!(n in seen)) { seen[n] = 1; list[++count] = n + 0 }
      rest = substr(rest, RSTART + RLENGTH - 1)
    }
  }
  for (k = 2; k <= count; ++k)
    for (p = k; p > 1 && list[p - 1] > list[p]; --p) { t = list[p]; list[p] = list[p - 1]; list[p - 1] = t }
  values = ""
  for (k = 1; k <= count; ++k) values = values (k > 1 ? " " : "") list[k]
  return values
}

# A paragraph is its text and its kept lines in their order, "\n" between
# them; a kept line is marked with a leading \001.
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
  if (state == "usage" && line ~ /^ +[^ ]/) {
    if (substr(trim(line), 1, length(program) + 1) == program " " || trim(line) == program)
      usage[++nusage] = trim(line)
    else
      usage[nusage] = usage[nusage] " " trim(line)
    next
  }
  if (state == "usage") {
    state = "text"
    if (line != "") { summary = trim(line); state = "summary"; next }
  }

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
      desc_col = 0  # taken from the first line below
    }
    nrows[nopts] = 0
    next
  }
  if (state == "options" && line ~ /^   +[^ ]/) {
    if (desc_col == 0) desc_col = indent_of(line)
    if (indent_of(line) <= desc_col) {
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
  if (state == "summary") { summary = summary " " trim(line); next }
  state = "text"
  if (para != "" && line ~ /^ /) {
    para = para "\n\001" line
  } else {
    para = (para == "" || para ~ /\n\001[^\n]*$/ ? para (para == "" ? "" : "\n") : para " ") trim(line)
  }
  next
}

# ---- the manual page: the template (the second file) ----
mode == "man" && /^@TH@$/ {
  printf ".TH %s 1 \"%s\" \"%s %s\" \"User Commands\"\n", toupper(program), date, program, version
  next
}
# A word of the synopsis for roff: options in bold, arguments in italics.
function synopsis_word(w) {
  if (w ~ /^\[?-/) {
    gsub(/-/, "\\-", w)
    sub(/^\[?\\-[-A-Za-z0-9\\]*/, "\\fB&\\fR", w)
    sub(/\\fB\[/, "[\\fB", w)
  } else if (w ~ /[A-Z]/) {
    sub(/[A-Z][A-Z]*/, "\\fI&\\fR", w)
  }
  return w
}

# Each form of the synopsis hangs below its first argument (.SY; one .YS
# after the last, so that no empty line parts the forms). A line of it ends
# only outside the innermost brackets: "[--printer NAME]" and "[--color |
# --black-and-white]" are never parted.
mode == "man" && /^@SYNOPSIS@$/ {
  for (i = 1; i <= nusage; ++i) {
    u = usage[i]
    sub("^" program " ?", "", u)
    marked = ""
    while (match(u, /\[[^][]*\]/)) {
      group = substr(u, RSTART, RLENGTH)
      gsub(/ /, "\002", group)
      marked = marked substr(u, 1, RSTART - 1) group
      u = substr(u, RSTART + RLENGTH)
    }
    marked = marked u
    n = split(marked, uw, " ")
    out = ""
    for (k = 1; k <= n; ++k) {
      m = split(uw[k], parts, "\002")
      w = ""
      for (p = 1; p <= m; ++p) w = w (p > 1 ? "\\ " : "") synopsis_word(parts[p])
      out = out (k > 1 ? " " : "") w
    }
    print ".SY " program
    if (out != "") print out
  }
  print ".YS"
  next
}
mode == "man" && /^@DESCRIPTION@$/ {
  for (i = 1; i <= nparas; ++i) {
    if (i > 1) print ".PP"
    n = split(paras[i], lines, "\n")
    inkept = 0
    for (k = 1; k <= n; ++k) {
      kept = substr(lines[k], 1, 1) == "\001"
      if (kept && !inkept) print ".nf"
      if (!kept && inkept) print ".fi"
      inkept = kept
      print roff(kept ? substr(lines[k], 2) : lines[k])
    }
    if (inkept) print ".fi"
  }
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
    # The values an argument may take (see the top of this file).
    values = literal_choices(arg)
    if (values == "") values = table_numbers(i)
    # "file LIST", "queue NAME": the word before the argument says what it is.
    said = " " text[i] " "
    named = arg ~ /^[A-Z]+$/ ? " " arg "[ ,.;:)]" : "^$"
    if (values != "")
      action = "COMPREPLY=($(compgen -W \"" values "\" -- \"$cur\"))"
    else if (arg ~ /FILE|DIR|PATH/ || said ~ (" file" named))
      # compgen prints one name a line: each line is one word, spaces and
      # all, which readline then quotes as it quotes file names.
      action = "compopt -o filenames 2>/dev/null\n      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")"
    else if (said ~ (" queue" named)) {
      action = "COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))"
      queues = 1
    }
    else
      action = "COMPREPLY=()"
    cases = cases "    " names ")\n      " action "\n      return\n      ;;\n"
  }
  print "# bash completion for " program ": its options and their values, made"
  print "# from its --help when it was built. Needs bash" \
        (queues ? "; printer names come\n# from lpstat (the CUPS client) when it is there." : ".")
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
