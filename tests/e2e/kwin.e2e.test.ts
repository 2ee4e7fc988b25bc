/**
 * The pet on a KWin Wayland session (headless, with XWayland) among native Wayland windows: KWin's desktop
 * script tells it every window, the pointer and full screen. KWin routes the pointer to an XWayland window by its
 * surface and follows neither the X input shape nor the bounding shape (set before or after mapping, managed or
 * not), and XWayland finds no X window below the pet's clear part: a click there over a native window reaches
 * nobody. Measured here, 3 rounds of 3.
 */
import { describeNativeWindowScenarios } from './support/waylandScenarios';

describeNativeWindowScenarios('kwin', { pointer: true, clickThrough: 'lost' });
