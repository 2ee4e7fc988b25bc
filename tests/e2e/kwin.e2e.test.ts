/**
 * The pet on a KWin Wayland session (headless, with XWayland) among native Wayland windows: KWin's desktop
 * script tells it every window, the pointer and full screen. KWin routes the pointer to an XWayland window by its
 * surface and follows neither the X input shape nor the bounding shape (set before or after mapping, managed or
 * not): a click on a transparent part of the pet over a native window stays with the pet.
 */
import { describeNativeWindowScenarios } from './support/waylandScenarios';

describeNativeWindowScenarios('kwin', { pointer: true, clickThrough: 'stays with the pet' });
