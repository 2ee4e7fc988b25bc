/** Motion numbers shared by the desktop controller and the scene. Speeds and accelerations scale with the display. */
export const MotionConstants = Object.freeze({
  /** Fall acceleration, desktop pixels per second², times the display scale. */
  gravity: 450,
  /** Terminal fall speed and cap of the rise-to-surface speed, desktop pixels per second, times the display scale. */
  maxSpeed: 280,
  /** Length of the scene's jump hop, seconds. */
  jumpDuration: 1.15,
  /** Jump clip time of the pose at the start of a fall, seconds. */
  descentStart: 0.575,
  /** Jump clip time of the pose once the fall has lasted `descentSeconds`. */
  airPose: 0.85,
  /** Time over which the fall pose moves from `descentStart` to `airPose`, seconds. */
  descentSeconds: 0.25,
  /** Length of the landing pause, and the last clip time of the landing clip, seconds. */
  landingSeconds: 1.25,
});
