#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""No built program or module defines a function of another library: the
functions in each file's dynamic symbol table (nm -D --defined-only) are
its own, none of them a function that a library it loads (ldd) defines
too, and none in the names of zlib, FreeType, fontconfig, cairo, libpng,
HarfBuzz, GLib, CUPS or Qt. A definition there would stand in for the
library's own in the whole process, for every other user of it.

Usage: own_symbols_test.py FILE...
"""
import re
import subprocess
import sys

# The functions of the libraries the programs load, by their names: zlib,
# FreeType, fontconfig, cairo, pixman, libpng, HarfBuzz, GLib, CUPS, and Qt's
# classes (mangled names of a Q-class's members, or qt_ and q functions).
FOREIGN = re.compile(r"^(deflate|inflate|compress|uncompress|crc32|adler32|zlib|gz[a-z]|FT_|Fc[A-Z]|"
                     r"cairo_|pixman_|png_|hb_|g_|cups|ipp|http[A-Z]|qt_|_ZN?K?[0-9]+Q[A-Z]|_ZN?K?2Qt[0-9]|"
                     r"_Z[0-9]+q[A-Z])")
FUNCTION_TYPES = set("TWi")
# The sanitizers' settings, which their runtime asks the program for (its
# own definitions are the defaults a program replaces).
SANITIZER_HOOKS = re.compile(r"^__(lsan|asan|ubsan)_default_(options|suppressions)$")


def defined(path):
    """{name: type} of the file's defined dynamic symbols."""
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            symbols[parts[2].split("@")[0]] = parts[1]
    return symbols


def libraries(path):
    """The files of the libraries the loader loads for path."""
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    return sorted(set(re.findall(r"=> (/\S+)", out)))


def main(files):
    failures = 0
    for path in files:
        own = {n: t for n, t in defined(path).items()
               if t in FUNCTION_TYPES and not SANITIZER_HOOKS.match(n)}
        theirs = {}
        for library in libraries(path):
            for name, kind in defined(library).items():
                if kind in FUNCTION_TYPES:
                    theirs.setdefault(name, library)
        clashes = sorted(n for n in own if n in theirs)
        foreign = sorted(n for n in own if FOREIGN.match(n) and n not in clashes)
        for name in clashes:
            print(f"{path}: defines {name}, a function of {theirs[name]}")
        for name in foreign:
            print(f"{path}: defines {name}, a name of another library's functions")
        failures += len(clashes) + len(foreign)
        print(f"{path}: {len(own)} functions of its own checked against {len(libraries(path))} libraries")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
