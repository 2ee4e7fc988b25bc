#!/usr/bin/env python3
"""Prints the top-level window the X server finds under the pointer, and the top-level ancestor of a window
(input shapes considered; see xpointer.py).

Usage: pointerWindow.py WINDOW_ID  ->  "<under pointer> <ancestor of WINDOW_ID>" (decimal ids, 0 for none)
"""
import sys

from xpointer import open_display, top_level, window_under_pointer, x11


def main():
    display, root = open_display()
    print(window_under_pointer(display, root), top_level(display, root, int(sys.argv[1])))
    x11.XCloseDisplay(display)


if __name__ == '__main__':
    main()
