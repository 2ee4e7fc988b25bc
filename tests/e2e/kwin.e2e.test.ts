/**
 * The pet on a KWin Wayland session (headless, with XWayland) among native Wayland windows: KWin's desktop
 * script tells it every window, the pointer and full screen. KWin routes the pointer to an XWayland window by its
 * surface and follows neither the X input shape nor the bounding shape (set before or after mapping or between
 * an unmap and a map again, managed or override-redirect, with any _NET_WM_WINDOW_TYPE from utility to dock, an
 * input-only child over the kept part), and XWayland finds no X window below the pet's clear part: a click there
 * over a native window reaches nobody. KWin's scripts, window rules and effects have nothing for a window's input.
 * Measured here, 3 rounds of 3.
 */
import { describeNativeWindowScenarios } from './support/waylandScenarios';

describeNativeWindowScenarios('kwin', { pointer: true, clickThrough: 'lost' });
