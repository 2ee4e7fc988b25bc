import type { DisplayInfo } from './desktopRecords';

/** Where the pet stands: the displays it is judged against, its window size and position. */
export interface ReturnPlace {
  displays: readonly DisplayInfo[];
  width: number;
  height: number;
  x: number;
  y: number;
}

/** On-screen shares this close count as the same. */
const SHARE_EPSILON = 1e-6;

/** Whether walking to the goal would put more of the body on screen than now. */
export function returnCanHelp(shareNow: number, shareAtGoal: number): boolean {
  return shareAtGoal > shareNow + SHARE_EPSILON;
}

/**
 * Remembers a place where a return walk could not put more of the body on screen (a pet wider than its display,
 * say), so that the idle step does not start the same hopeless walk again on the next tick. A change of the
 * displays (a new list), of the window size or of the position makes the walk worth trying again.
 */
export class HopelessReturn {
  private place: ReturnPlace | null = null;

  remember(place: ReturnPlace): void {
    this.place = { ...place };
  }

  /** True while the pet is still exactly where a return walk was found hopeless. */
  holds(place: ReturnPlace): boolean {
    const p = this.place;
    return (
      p !== null &&
      p.displays === place.displays &&
      p.width === place.width &&
      p.height === place.height &&
      p.x === place.x &&
      p.y === place.y
    );
  }
}
