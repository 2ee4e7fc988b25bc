/**
 * Menu aim: while a submenu is open, a pointer moving towards it crosses the rows between its own row and
 * the item it aims at (the submenus open level with the top of the list). Those rows must not take over: a
 * move counts as aiming when it ends inside the triangle from where it started to the submenu's near edge.
 */

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** A few pixels of slack around the submenu's near edge: a hand's path is never quite straight. */
export const AIM_SLACK = 4;
/** How long a pointer may rest on a crossed row while aiming before that row takes over, ms. */
export const AIM_DELAY_MS = 350;

function side(a: Point, b: Point, p: Point): number {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

function inTriangle(p: Point, a: Point, b: Point, c: Point): boolean {
  const d1 = side(a, b, p);
  const d2 = side(b, c, p);
  const d3 = side(c, a, p);
  const negative = d1 < 0 || d2 < 0 || d3 < 0;
  const positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

/**
 * Whether a move from `from` to `to` heads for `submenu`, which opens to the right of its row (or to the
 * left when `opensLeft`). A pointer that did not move, or that moved away, is not aiming.
 */
export function aimsAt(from: Point, to: Point, submenu: Rect, opensLeft = false): boolean {
  if (from.x === to.x && from.y === to.y) return false;
  const edge = opensLeft ? submenu.right : submenu.left;
  const towards = opensLeft ? to.x < from.x : to.x > from.x;
  if (!towards) return false;
  const top = { x: edge, y: submenu.top - AIM_SLACK };
  const bottom = { x: edge, y: submenu.bottom + AIM_SLACK };
  return inTriangle(to, from, top, bottom);
}
