/**
 * The point of a triangle nearest to a point, as barycentric coordinates (after Ericson, "Real-Time Collision
 * Detection", 5.1.5): the Voronoi regions of corners and edges are tested first, so a nearest point on an
 * edge or a corner gets exact zeros, and the coordinates are never negative and sum to 1.
 */
export function nearestBarycentric(
  px: number, py: number, pz: number,
  ax: number, ay: number, az: number,
  bx: number, by: number, bz: number,
  cx: number, cy: number, cz: number,
  out: number[],
): void {
  const abx = bx - ax, aby = by - ay, abz = bz - az;
  const acx = cx - ax, acy = cy - ay, acz = cz - az;
  const apx = px - ax, apy = py - ay, apz = pz - az;
  const d1 = abx * apx + aby * apy + abz * apz;
  const d2 = acx * apx + acy * apy + acz * apz;
  if (d1 <= 0 && d2 <= 0) return set(out, 1, 0, 0);
  const bpx = px - bx, bpy = py - by, bpz = pz - bz;
  const d3 = abx * bpx + aby * bpy + abz * bpz;
  const d4 = acx * bpx + acy * bpy + acz * bpz;
  if (d3 >= 0 && d4 <= d3) return set(out, 0, 1, 0);
  const vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const v = ratio(d1, d1 - d3);
    return set(out, 1 - v, v, 0);
  }
  const cpx = px - cx, cpy = py - cy, cpz = pz - cz;
  const d5 = abx * cpx + aby * cpy + abz * cpz;
  const d6 = acx * cpx + acy * cpy + acz * cpz;
  if (d6 >= 0 && d5 <= d6) return set(out, 0, 0, 1);
  const vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const w = ratio(d2, d2 - d6);
    return set(out, 1 - w, 0, w);
  }
  const va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const w = ratio(d4 - d3, d4 - d3 + (d5 - d6));
    return set(out, 0, 1 - w, w);
  }
  const sum = va + vb + vc;
  // A triangle without area has no inside; its corner a stands for it.
  if (sum === 0) return set(out, 1, 0, 0);
  const v = vb / sum;
  const w = vc / sum;
  set(out, Math.max(0, 1 - v - w), v, w);
}

const ratio = (a: number, b: number): number => (b === 0 ? 0 : a / b);

function set(out: number[], u: number, v: number, w: number): void {
  out[0] = u;
  out[1] = v;
  out[2] = w;
}
