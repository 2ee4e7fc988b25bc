/** Modes in which the character moves along its standing line. Only walking exists. */
export const LocomotionModes = Object.freeze({
  walk: Object.freeze({
    /** The body turns by direction × this about the vertical axis while walking. */
    headingDegrees: 50,
    /** Desktop pixels per second for a 360-pixel-wide window; scales with the width. */
    desktopSpeed: 40,
    /** Scene units per second when the page walks the character inside its own view. */
    webSpeed: 0.35,
    /** Scene units the hips sit lower while walking. */
    hipLowering: 0.035,
  }),
});

export type LocomotionMode = keyof typeof LocomotionModes;

export function isLocomotionMode(mode: unknown): mode is LocomotionMode {
  return typeof mode === 'string' && Object.prototype.hasOwnProperty.call(LocomotionModes, mode);
}
