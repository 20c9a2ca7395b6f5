#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start to first paint: runs a program on the X display in $DISPLAY and
measures the time from its start to the first moment its window's area on
the screen shows ink (dark pixels), polling the screen through Xlib. The
display must have a white root window (Xvfb -wr) and no other windows.

Usage: first_paint.py RUNS X Y W H -- COMMAND... [-- COMMAND...]
Runs the commands in turn, RUNS times each (paired: A B A B ...), and prints
the median, mean, least and most milliseconds of each.
"""
import ctypes
import os
import statistics
import subprocess
import sys
import time

xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage = None


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


libc = ctypes.CDLL("libc.so.6")
ZPixmap = 2
AllPlanes = 0xFFFFFFFF


def ink(display, root, x, y, w, h):
    image = xlib.XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap)
    if not image:
        return 0
    img = ctypes.cast(image, ctypes.POINTER(XImage)).contents
    size = img.bytes_per_line * img.height
    data = ctypes.string_at(img.data, size)
    # XDestroyImage is a macro: free the data and the structure.
    libc.free(img.data)
    libc.free(ctypes.c_void_p(image))
    dark = 0
    step = 4 * 3
    for i in range(0, len(data) - 3, step):
        if data[i] + data[i + 1] + data[i + 2] < 200:
            dark += 1
            if dark > 20:
                break
    return dark


def measure(command, region):
    display = xlib.XOpenDisplay(None)
    root = xlib.XDefaultRootWindow(display)
    start = time.perf_counter()
    p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = None
    while time.perf_counter() - start < 20:
        if ink(display, root, *region) > 20:
            elapsed = (time.perf_counter() - start) * 1000
            break
    p.kill()
    p.wait()
    xlib.XCloseDisplay(ctypes.c_void_p(display))
    time.sleep(0.1)
    return elapsed


def main():
    runs = int(sys.argv[1])
    region = tuple(int(v) for v in sys.argv[2:6])
    rest = sys.argv[7:]
    commands, current = [], []
    for arg in rest:
        if arg == "--":
            commands.append(current)
            current = []
        else:
            current.append(arg)
    commands.append(current)
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, command in enumerate(commands):
            t = measure(command, region)
            if t is not None:
                times[i].append(t)
    for command, t in zip(commands, times):
        print(f"{os.path.basename(command[0])}: median {statistics.median(t):.1f} ms, "
              f"mean {statistics.mean(t):.1f} ms, min {min(t):.1f}, max {max(t):.1f} over {len(t)} runs")
    if len(times) == 2 and times[0] and times[1]:
        print(f"ratio (first / second, medians): {statistics.median(times[0]) / statistics.median(times[1]):.2f}")


if __name__ == "__main__":
    main()
