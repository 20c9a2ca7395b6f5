#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, as JSON, the accessibility tree of the running program named in
argv[1], read from the AT-SPI registry of the session bus in the
environment: one object per node with its role, name, description, text
(when it has the text interface), its place on the screen as [x, y, width,
height] (when it has the component interface), states and children."""
import json
import sys

import pyatspi


def node(obj, depth=0):
    out = {"role": obj.getRoleName(), "name": obj.name or "",
           "description": obj.description or "",
           "states": sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())}
    try:
        text = obj.queryText()
        out["text"] = text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    try:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out["extents"] = [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        pass
    if depth < 12:
        out["children"] = [node(obj.getChildAtIndex(i), depth + 1)
                           for i in range(obj.childCount) if obj.getChildAtIndex(i) is not None]
    return out


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    apps = [a for a in apps if a is not None and a.name == sys.argv[1]]
    print(json.dumps([node(a) for a in apps]))


if __name__ == "__main__":
    main()
