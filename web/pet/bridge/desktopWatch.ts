/** The host's "desktop-watch" event: which desktop changes it reports by itself from now on. */
export interface DesktopWatch {
  /** Pointer motion: the host decides click-through as the pointer moves. */
  pointer: boolean;
  /** Other windows appearing, vanishing, moving, resizing or restacking ("windows-changed"). */
  windows: boolean;
  /** A full-screen window active on the pet's display ("full-screen"). */
  fullScreen: boolean;
}

/** A payload from the host, checked: anything but `true` counts as not reported. */
export function readDesktopWatch(payload: unknown): DesktopWatch {
  const record = (typeof payload === 'object' && payload !== null ? payload : {}) as Record<string, unknown>;
  return { pointer: record.pointer === true, windows: record.windows === true, fullScreen: record.fullScreen === true };
}
