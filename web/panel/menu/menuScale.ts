/** The menu card's room in the panel window, margins included. */
export const MENU_ROOM = Object.freeze({ width: 300, height: 196, margin: 12 });
/** Below this the card would be unreadable; it is clipped instead. */
export const MIN_MENU_SCALE = 0.4;

/** How far the menu card shrinks to fit a panel window of this inner size; it is never enlarged. */
export function menuScale(innerWidth: number, innerHeight: number): number {
  const fit = Math.min(
    1,
    (innerWidth - MENU_ROOM.margin) / MENU_ROOM.width,
    (innerHeight - MENU_ROOM.margin) / MENU_ROOM.height,
  );
  return Math.max(MIN_MENU_SCALE, fit);
}
