import type { DisplayInfo } from '../desktop/desktopRecords';
import { pageScale } from '../desktop/desktopRecords';
import { PetSizes } from './petSettings';

/** The pet window's height for a width, both logical pixels (the 360 : 440 frame, not rounded). */
export const petHeight = (width: number): number => (width * 440) / 360;

/**
 * The size the window is drawn at for the size the user chose: the chosen one, or, when its window would be
 * taller than the display's work area, the largest smaller size whose window fits (the smallest when none does).
 * The choice itself is kept; a taller work area brings the chosen size back.
 */
export function fittingWidth(chosen: number, display: DisplayInfo | undefined): number {
  if (!display) return chosen;
  const scale = pageScale(display.scale);
  const fits = (width: number) => petHeight(width) * scale <= display.workArea.height;
  const candidates = PetSizes.filter((width) => width <= chosen);
  for (let i = candidates.length - 1; i >= 0; i -= 1) if (fits(candidates[i])) return candidates[i];
  return candidates[0] ?? chosen;
}
