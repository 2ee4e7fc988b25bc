/**
 * The pet's head seen from the front, reduced to a mark: a rounded star with ten spikes (the hair)
 * and two closed eyes. Shared by the logo and the tray image so both draw the same head.
 */
export interface Point {
  readonly x: number;
  readonly y: number;
}

export const SPIKES = 10;
/** Valley radius as a share of the spike radius. */
const VALLEY = 0.76;
/** Sharpness of the spikes: higher makes narrower points with wider valleys. */
const SHARPNESS = 1.7;

/**
 * Points of the outline in a unit frame: centre (0, 0), y downwards, spikes reaching radius 1. The
 * spikes sit 18° either side of straight up, so the top has a dip between two points like ears.
 */
export function unitStar(samples: number): Point[] {
  const points: Point[] = [];
  for (let i = 0; i < samples; i++) {
    const angle = (i / samples) * Math.PI * 2; // from straight up, clockwise on screen
    const spike = Math.pow((1 + Math.cos(SPIKES * angle - Math.PI)) / 2, SHARPNESS);
    const radius = VALLEY + (1 - VALLEY) * spike;
    points.push({ x: radius * Math.sin(angle), y: -radius * Math.cos(angle) });
  }
  return points;
}

export interface MarkLayout {
  /** Outline points in picture units (closed: the last joins the first). */
  readonly outline: Point[];
  /** Centres of the two eyes and their radius. */
  readonly eyes: readonly [Point, Point];
  readonly eyeRadius: number;
}

/**
 * The mark placed in a picture: the outline is stretched to `radiusX` × `radiusY` around `centre`; the
 * eyes sit `eyeSpread` apart at `eyeY`.
 */
export function markLayout(options: {
  centre: Point;
  radiusX: number;
  radiusY: number;
  eyeSpread: number;
  eyeY: number;
  eyeRadius: number;
  samples: number;
}): MarkLayout {
  const { centre, radiusX, radiusY } = options;
  return {
    outline: unitStar(options.samples).map((p) => ({ x: centre.x + p.x * radiusX, y: centre.y + p.y * radiusY })),
    eyes: [
      { x: centre.x - options.eyeSpread / 2, y: options.eyeY },
      { x: centre.x + options.eyeSpread / 2, y: options.eyeY },
    ],
    eyeRadius: options.eyeRadius,
  };
}
