/**
 * Where the menu card goes in the panel window: its corner at the cursor wherever the window allows. The card
 * opens to the right and down from there; where the card and a submenu would not fit to the right it opens to
 * the left of the cursor (its submenus then open to its left), and where the card would not fit below it
 * opens upwards. The host keeps the window itself inside the work area and tells where the cursor is in it.
 */

/** The card's parts in CSS pixels at scale 1 (menu.css). */
export const MenuCard = Object.freeze({
  /** The shell around the list: 300 wide, padded 6 px left and right and 2 px at the top. */
  shellWidth: 300,
  paddingX: 6,
  paddingY: 2,
  listWidth: 160,
  listHeight: 196,
  submenuWidth: 132,
});

export interface Point {
  x: number;
  y: number;
}

export interface MenuPlacement {
  /** The shell's top-left corner in the window (CSS pixels). */
  left: number;
  top: number;
  /** The list sits at the shell's right and its submenus open to its left. */
  opensLeft: boolean;
}

/** The list's left edge inside the shell (scale 1) in each direction. */
export function listOffset(opensLeft: boolean): number {
  return opensLeft ? MenuCard.shellWidth - MenuCard.paddingX - MenuCard.listWidth : MenuCard.paddingX;
}

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(high, value));

/**
 * The card's place for a cursor at `anchor` (CSS pixels from the window's corner; null: not known, the card
 * stays in the window's corner) in a window of `width` × `height`, with the card drawn at `scale`.
 */
export function placeMenu(anchor: Point | null, width: number, height: number, scale: number): MenuPlacement {
  if (!anchor || !Number.isFinite(anchor.x) || !Number.isFinite(anchor.y)) return { left: 0, top: 0, opensLeft: false };
  const list = { width: MenuCard.listWidth * scale, height: MenuCard.listHeight * scale };
  const reach = (MenuCard.listWidth + MenuCard.submenuWidth) * scale;
  const roomRight = width - anchor.x;
  const opensLeft = roomRight < reach && anchor.x > roomRight;
  // Where the cursor leaves too little room on either side, the card moves off it until its submenus fit.
  const wanted = opensLeft ? Math.max(anchor.x, reach) - list.width : Math.min(anchor.x, width - reach);
  const listLeft = clamp(wanted, 0, Math.max(0, width - list.width));
  const below = anchor.y + list.height <= height;
  const listTop = clamp(below ? anchor.y : anchor.y - list.height, 0, Math.max(0, height - list.height));
  return {
    left: listLeft - listOffset(opensLeft) * scale,
    top: listTop - MenuCard.paddingY * scale,
    opensLeft,
  };
}
