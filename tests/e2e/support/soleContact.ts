/**
 * Where the character's soles are drawn, as the X server shows the screen: the lowest screen row in which the
 * boots cover a pixel, and its gap to the line they should stand on.
 */
import type { ScreenSize } from './virtualDesktop';
import type { WindowRect, X11 } from './x11';

/** A pixel belongs to the boots when a channel differs this much from the background in its row. */
const COVERED = 40;
/** Rows read above and below the line. */
const REACH = 12;

export interface SoleReading {
  /** The lowest row with a pixel of the character, or null when none of the rows read has one. */
  lowestRow: number | null;
  /** line − (lowest row + 1): positive when the soles float above the line, negative when they sink into it. */
  gap: number;
}

/**
 * Reads the rows around `line` under the pet window's middle (where the boots are) and compares each pixel with
 * the same row's pixel at `backgroundX`, a column that shows what lies behind the pet there (the desktop above
 * the line, the panel or the window's title bar under it).
 */
export async function soleContact(x11: X11, screen: ScreenSize, pet: WindowRect, line: number, backgroundX: number): Promise<SoleReading> {
  const left = Math.max(0, Math.round(pet.x + 0.35 * pet.width));
  const right = Math.min(screen.width, Math.round(pet.x + 0.65 * pet.width));
  const top = Math.max(0, Math.round(line) - REACH);
  const bottom = Math.min(screen.height, Math.round(line) + REACH);
  const from = Math.min(left, backgroundX);
  const to = Math.max(right, backgroundX + 1);
  const width = to - from;
  const pixels = await x11.pixels({ x: from, y: top, width, height: bottom - top });
  let lowestRow: number | null = null;
  for (let row = 0; row < bottom - top; row++) {
    const at = (x: number) => 3 * (row * width + (x - from));
    const background = at(backgroundX);
    for (let x = left; x < right; x++) {
      const i = at(x);
      if ([0, 1, 2].some((k) => Math.abs(pixels[i + k]! - pixels[background + k]!) > COVERED)) {
        lowestRow = top + row;
        break;
      }
    }
  }
  return { lowestRow, gap: lowestRow === null ? Number.POSITIVE_INFINITY : line - (lowestRow + 1) };
}
