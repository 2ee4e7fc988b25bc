/** How much of the body must be on screen. Fractions are shares of the body region's cells. */
export const VisibilityConstants = Object.freeze({
  /** Least on-screen share that counts as visible: below it the pet walks back, refuses a window top, turns round. */
  minimum: 0.6,
  /** Share a return walk aims for. */
  returnTarget: 0.75,
  /** Return walking speed in desktop pixels per second for a 360-pixel-wide window; scales with the width. */
  returnSpeed: 87.5,
});
