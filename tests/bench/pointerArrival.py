#!/usr/bin/env python3
"""Moves the pointer to a point with XTest and measures, polling every quarter millisecond, how long it takes
until the X server routes a press there to a given window (input shapes considered: a window that lets clicks
through is not found under the pointer). Then presses the first button there and prints

    "<ms until routed> <wall-clock ns of the press>"

or "-1 0" (and presses nothing) when the window did not take the point within the limit. The button stays down;
the caller releases it.

Usage: pointerArrival.py WINDOW_ID X Y [LIMIT_MS]
"""
import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e', 'tools'))
from xpointer import open_display, top_level, window_under_pointer, x11  # noqa: E402

xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library('Xtst'))
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def main():
    window, x, y = (int(value) for value in sys.argv[1:4])
    limit_ms = float(sys.argv[4]) if len(sys.argv) > 4 else 2000.0
    display, root = open_display()
    holder = top_level(display, root, window)
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XSync(display, 0)
    moved = time.monotonic_ns()
    while window_under_pointer(display, root) != holder:
        if (time.monotonic_ns() - moved) / 1e6 > limit_ms:
            print(-1, 0)
            return
        time.sleep(0.00025)
    routed = time.monotonic_ns()
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XSync(display, 0)
    # Wall clock: the page stamps the press it receives with the same clock.
    print(f'{(routed - moved) / 1e6:.3f} {time.time_ns()}')
    x11.XCloseDisplay(display)


if __name__ == '__main__':
    main()
