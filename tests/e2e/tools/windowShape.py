#!/usr/bin/env python3
"""Prints a window's shape regions as the X server has them, as JSON: {"bounding": [[x, y, width, height], …],
"input": […]}, relative to the window's corner. An unshaped window has one rectangle: itself.

Usage: windowShape.py WINDOW_ID
"""
import ctypes
import ctypes.util
import json
import sys

from xpointer import open_display, x11


class XRectangle(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort), ('height', ctypes.c_ushort)]


xext = ctypes.cdll.LoadLibrary(ctypes.util.find_library('Xext') or 'libXext.so.6')
xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_int)]
SHAPE_BOUNDING, SHAPE_INPUT = 0, 2


def rectangles(display, window, kind):
    count, ordering = ctypes.c_int(), ctypes.c_int()
    rects = xext.XShapeGetRectangles(display, window, kind, ctypes.byref(count), ctypes.byref(ordering))
    found = [[rects[i].x, rects[i].y, rects[i].width, rects[i].height] for i in range(count.value)]
    if rects:
        x11.XFree(rects)
    return found


def main():
    display, _root = open_display()
    window = int(sys.argv[1], 0)
    print(json.dumps({'bounding': rectangles(display, window, SHAPE_BOUNDING), 'input': rectangles(display, window, SHAPE_INPUT)}))
    x11.XCloseDisplay(display)


if __name__ == '__main__':
    main()
