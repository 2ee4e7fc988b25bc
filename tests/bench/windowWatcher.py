#!/usr/bin/env python3
"""Watches one X window's position through Xlib (ctypes) and prints "<monotonic ns> <x> <y>" whenever it
changes, polling every half millisecond: a fine-grained judge for latency figures, where starting xwininfo
per look would cost milliseconds. Usage: windowWatcher.py <window id>; ends when stdin closes."""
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

display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open display")
root = xlib.XDefaultRootWindow(display)
window = int(sys.argv[1])
x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
last = None
while True:
    xlib.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    now = (x.value, y.value)
    if now != last:
        last = now
        sys.stdout.write(f"{time.monotonic_ns()} {now[0]} {now[1]}\n")
        sys.stdout.flush()
    if select.select([sys.stdin], [], [], 0.0005)[0] and not os.read(sys.stdin.fileno(), 1024):
        break
