"""Xlib through ctypes for the pointer tools: which top-level window the X server finds under the pointer.

The server looks for the pointer's window with input shapes considered, so a window whose input region is empty
(a window that lets clicks through) is not found there. Top-level means a child of the root: a window manager's
frame for a framed window, the window itself otherwise.
"""
import ctypes
import ctypes.util

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11'))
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


def open_display():
    """The default display and its root window; exits with a message when there is no display."""
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit('cannot open the display')
    return display, x11.XDefaultRootWindow(display)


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
    """The top-level window that would take a press at the pointer; 0 for the root itself."""
    root_ret, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    x11.XQueryPointer(display, root, ctypes.byref(root_ret), ctypes.byref(child), *[ctypes.byref(i) for i in ints],
                      ctypes.byref(mask))
    return child.value
