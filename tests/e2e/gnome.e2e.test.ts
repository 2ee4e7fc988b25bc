/**
 * The pet on a GNOME Shell Wayland session (headless, with XWayland) among native Wayland windows: the pet's
 * shell extension tells it every window, the pointer and full screen, and lets clicks through the pet's window
 * around the character.
 */
import { describeNativeWindowScenarios } from './support/waylandScenarios';

describeNativeWindowScenarios('gnome', { pointer: true, clickThrough: 'passes' });
