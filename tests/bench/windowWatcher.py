#!/usr/bin/env python3
"""Watches X windows' positions through Xlib (ctypes) and prints "<monotonic ns> <index> <x> <y>" whenever one
changes, polling every half millisecond: a fine-grained judge for latency figures, where starting xwininfo
per look would cost milliseconds. <index> is the window's place on the command line, counted from 0.
Usage: windowWatcher.py <window id>…; ends when stdin closes."""
import ctypes
import os
import select
import sys
import time

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XTranslateCoordinates.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
]
# Opening the display now and then fails on a loaded machine while other servers start and end: try again.
for attempt in range(50):
    display = xlib.XOpenDisplay(None)
    if display:
        break
    time.sleep(0.1)
else:
    sys.exit(f"cannot open display {os.environ.get('DISPLAY')}")
root = xlib.XDefaultRootWindow(display)

windows = [int(a) for a in sys.argv[1:]]
x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
last = [None] * len(windows)
while True:
    for index, window in enumerate(windows):
        xlib.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        now = (x.value, y.value)
        if now != last[index]:
            last[index] = now
            sys.stdout.write(f"{time.monotonic_ns()} {index} {now[0]} {now[1]}\n")
    sys.stdout.flush()
    if select.select([sys.stdin], [], [], 0.0005)[0] and not os.read(sys.stdin.fileno(), 1024):
        break
