/** How many evenly spread vertices each mesh contributes to the silhouette. */
export const EVEN_SAMPLES = 48;

/** The 26 directions (a, b, c) of −1, 0, 1 except (0, 0, 0), a outermost, each from −1 to 1. */
export const EXTREME_DIRECTIONS: readonly (readonly [number, number, number])[] = Object.freeze(
  [-1, 0, 1].flatMap((a) => [-1, 0, 1].flatMap((b) => [-1, 0, 1].map((c) => [a, b, c] as const))).filter(
    ([a, b, c]) => a !== 0 || b !== 0 || c !== 0,
  ),
);

/** Read access to a mesh's vertex positions (a three.js buffer attribute, interleaved or not). */
export interface VertexPositions {
  readonly count: number;
  getX(index: number): number;
  getY(index: number): number;
  getZ(index: number): number;
}

/**
 * The vertices of one mesh that stand for its outline: 48 spread evenly over the index range, then the
 * farthest vertex in each of 26 directions (the first on a tie), without repeats, in the order first met.
 * `positions` is the bind pose.
 */
export function sampleIndices(positions: VertexPositions): number[] {
  const { count } = positions;
  if (count <= 0) return [];
  const chosen: number[] = [];
  const seen = new Set<number>();
  const add = (index: number): void => {
    if (seen.has(index)) return;
    seen.add(index);
    chosen.push(index);
  };
  for (let k = 0; k < EVEN_SAMPLES; k += 1) add(Math.floor((k * (count - 1)) / (EVEN_SAMPLES - 1)));
  for (const [a, b, c] of EXTREME_DIRECTIONS) {
    let best = 0;
    let bestValue = -Infinity;
    for (let i = 0; i < count; i += 1) {
      const value = a * positions.getX(i) + b * positions.getY(i) + c * positions.getZ(i);
      if (value > bestValue) {
        bestValue = value;
        best = i;
      }
    }
    add(best);
  }
  return chosen;
}
