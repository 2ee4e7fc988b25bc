#!/usr/bin/env python3
"""Moves the pointer to a point with XTest and measures, polling every quarter millisecond, how long it takes
until the X server routes a press there to a given window (input shapes considered: a window that lets clicks
through is not found under the pointer). Then presses the first button there and prints

    "<ms until routed> <monotonic ns of the press>"

or "-1 0" (and presses nothing) when the window did not take the point within the limit. The button stays down;
the caller releases it.

Usage: pointerArrival.py WINDOW_ID X Y [LIMIT_MS]
"""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11'))
xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library('Xtst'))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
    [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def top_level(display, root, window):
    """The child of the root that holds `window`; 0 if it is gone."""
    while window:
        root_ret, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(display, window, ctypes.byref(root_ret), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
            return 0
        if children:
            x11.XFree(children)
        if parent.value == root:
            return window
        window = parent.value
    return 0


def window_under_pointer(display, root):
    root_ret, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    x11.XQueryPointer(display, root, ctypes.byref(root_ret), ctypes.byref(child), *[ctypes.byref(i) for i in ints],
                      ctypes.byref(mask))
    return child.value


def main():
    window, x, y = (int(value) for value in sys.argv[1:4])
    limit_ms = float(sys.argv[4]) if len(sys.argv) > 4 else 2000.0
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('cannot open the display')
    root = x11.XDefaultRootWindow(display)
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
    print(f'{(routed - moved) / 1e6:.3f} {time.monotonic_ns()}')
    x11.XCloseDisplay(display)


main()
