#!/usr/bin/env python3
"""Splits the X screen into monitors (RandR 1.5) and keeps them while it runs.

The X server forgets the monitors a client defined once that client disconnects (so `xrandr --setmonitor`
alone leaves nothing behind on Xvfb): this program defines them, says "ready" on its standard output and then
stays connected until its standard input closes. The first monitor takes over the screen's output, so that the
automatic monitor covering the whole screen goes away.

Usage: holdMonitors.py NAME:WIDTHxHEIGHT+X+Y [...]
"""
import ctypes
import ctypes.util
import re
import sys


class Monitor(ctypes.Structure):
    _fields_ = [('name', ctypes.c_ulong), ('primary', ctypes.c_int), ('automatic', ctypes.c_int), ('noutput', ctypes.c_int),
                ('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('mwidth', ctypes.c_int), ('mheight', ctypes.c_int), ('outputs', ctypes.POINTER(ctypes.c_ulong))]


class ScreenResources(ctypes.Structure):
    _fields_ = [('timestamp', ctypes.c_ulong), ('configTimestamp', ctypes.c_ulong), ('ncrtc', ctypes.c_int),
                ('crtcs', ctypes.c_void_p), ('noutput', ctypes.c_int), ('outputs', ctypes.POINTER(ctypes.c_ulong))]


def main() -> int:
    x11 = ctypes.CDLL(ctypes.util.find_library('X11'))
    xrandr = ctypes.CDLL(ctypes.util.find_library('Xrandr'))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xrandr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xrandr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
    xrandr.XRRAllocateMonitor.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xrandr.XRRAllocateMonitor.restype = ctypes.POINTER(Monitor)
    xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Monitor)]

    display = x11.XOpenDisplay(None)
    if not display:
        print('cannot open the display', file=sys.stderr)
        return 1
    root = x11.XDefaultRootWindow(display)
    resources = xrandr.XRRGetScreenResourcesCurrent(display, root)
    for index, spec in enumerate(sys.argv[1:]):
        match = re.fullmatch(r'(\w+):(\d+)x(\d+)\+(\d+)\+(\d+)', spec)
        if not match:
            print(f'not a monitor: {spec}', file=sys.stderr)
            return 2
        name, width, height, x, y = match.group(1), *map(int, match.groups()[1:])
        takes_output = index == 0 and resources and resources.contents.noutput > 0
        monitor = xrandr.XRRAllocateMonitor(display, 1 if takes_output else 0)
        m = monitor.contents
        m.name = x11.XInternAtom(display, name.encode(), 0)
        m.x, m.y, m.width, m.height = x, y, width, height
        m.mwidth, m.mheight = width * 254 // 960, height * 254 // 960  # 96 dots per inch
        m.primary = 1 if index == 0 else 0
        if takes_output:
            m.outputs[0] = resources.contents.outputs[0]
        xrandr.XRRSetMonitor(display, root, monitor)
    x11.XSync(display, 0)
    print('ready', flush=True)
    sys.stdin.read()
    return 0


if __name__ == '__main__':
    sys.exit(main())
