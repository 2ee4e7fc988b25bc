/**
 * The panel window's shape: the menu card and its open submenu as rectangles of device pixels, their rounded
 * corners stepped row by row. The host lets clicks through everywhere else in the window and, without a
 * compositing manager, draws nothing else of it.
 */

export interface Box {
  /** CSS pixels from the window's corner. */
  left: number;
  top: number;
  width: number;
  height: number;
  /** Corner radius, CSS pixels. */
  radius: number;
}

/** Flat x, y, width, height, … in device pixels, as `set_panel_shape` takes them. */
export type ShapeRects = number[];

/** How far the rounded corner's edge lies inside the box on row `row` (0 the outermost) of a corner of radius `r`. */
function cornerInset(r: number, row: number): number {
  const dy = r - row - 0.5;
  return Math.round(r - Math.sqrt(Math.max(0, r * r - dy * dy)));
}

/** One box as device-pixel rectangles: a band per corner row where its edge steps in, one for the straight middle. */
export function boxRects(box: Box, pixelRatio: number): ShapeRects {
  const left = Math.floor(box.left * pixelRatio);
  const top = Math.floor(box.top * pixelRatio);
  const right = Math.ceil((box.left + box.width) * pixelRatio);
  const bottom = Math.ceil((box.top + box.height) * pixelRatio);
  if (right <= left || bottom <= top) return [];
  const r = Math.min(Math.round(box.radius * pixelRatio), Math.floor((right - left) / 2), Math.floor((bottom - top) / 2));
  const rects: ShapeRects = [];
  let middleTop = top;
  let middleBottom = bottom;
  for (let row = 0; row < r; row += 1) {
    const inset = cornerInset(r, row);
    if (inset === 0) break;
    rects.push(left + inset, top + row, right - left - 2 * inset, 1);
    rects.push(left + inset, bottom - row - 1, right - left - 2 * inset, 1);
    middleTop = top + row + 1;
    middleBottom = bottom - row - 1;
  }
  rects.push(left, middleTop, right - left, middleBottom - middleTop);
  return rects;
}

/** The boxes' rectangles, clipped to the window's own device pixels (the host accepts nothing outside). */
export function shapeRects(boxes: readonly Box[], pixelRatio: number, windowWidth: number, windowHeight: number): ShapeRects {
  const maxX = Math.round(windowWidth * pixelRatio);
  const maxY = Math.round(windowHeight * pixelRatio);
  const out: ShapeRects = [];
  for (const box of boxes) {
    const rects = boxRects(box, pixelRatio);
    for (let i = 0; i < rects.length; i += 4) {
      const x = Math.max(0, rects[i]);
      const y = Math.max(0, rects[i + 1]);
      const right = Math.min(maxX, rects[i] + rects[i + 2]);
      const bottom = Math.min(maxY, rects[i + 1] + rects[i + 3]);
      if (right > x && bottom > y) out.push(x, y, right - x, bottom - y);
    }
  }
  return out;
}
