/** The eye projection configuration the page starts with (`window.EYE_CONFIG`). */
export function defaultEyeConfig() {
  return {
    positionX: 0,
    positionY: 1.79,
    width: 1.46,
    // The eye art is 446 × 207.
    height: 1.46 * (207 / 446),
    projectionDepth: 0.85,
    projectionDirection: [0, 0, -1] as [number, number, number],
    surfaceOffset: 0.0015,
    animationFPS: 30,
    projectionZ: 0.7,
    lockAspect: true,
    randomBlinkMin: 2,
    randomBlinkMax: 5,
  };
}
