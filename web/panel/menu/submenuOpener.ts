import { AIM_DELAY_MS, aimsAt, type Point } from './menuAim';

export interface SubmenuOpenerOptions {
  /** The `#menu` element. */
  menu: HTMLElement;
  window?: Window;
  /** Whether the submenus open to the left of the list (the card sits left of the cursor). */
  opensLeft: () => boolean;
}

/**
 * Opens the submenu of the row under the pointer, as hovering does, with menu aim: while the pointer heads
 * for the open submenu the rows it crosses do not take over; a row takes over once the pointer leaves that
 * path or rests on the row for a moment.
 */
export class SubmenuOpener {
  private readonly menu: HTMLElement;
  private readonly window: Window;
  private readonly opensLeft: () => boolean;
  private last: Point | null = null;
  private pending: number | null = null;

  constructor(options: SubmenuOpenerOptions) {
    this.menu = options.menu;
    this.window = options.window ?? window;
    this.opensLeft = options.opensLeft;
    this.menu.addEventListener('pointermove', (event) => this.moved(event));
  }

  /** Forgets the pointer's path (the panel was hidden or shown somewhere else). */
  reset(): void {
    this.last = null;
    this.cancel();
  }

  /** Shows `item`'s submenu (if it has one) and closes every other. */
  showRow(item: Element | null): void {
    for (const row of this.menu.querySelectorAll<HTMLElement>('.menu-row.open')) {
      if (row === item) continue;
      row.classList.remove('open');
      row.querySelector('.menu-trigger')?.setAttribute('aria-expanded', 'false');
    }
    if (item?.classList.contains('has-submenu') && !item.classList.contains('open')) {
      item.classList.add('open');
      item.querySelector('.menu-trigger')?.setAttribute('aria-expanded', 'true');
    }
  }

  private moved(event: PointerEvent): void {
    const point = { x: event.clientX, y: event.clientY };
    const from = this.last;
    this.last = point;
    const target = event.target instanceof Element ? event.target : null;
    if (!target || target.closest('.submenu')) {
      this.cancel();
      return;
    }
    const item = target.closest('.menu-list > *');
    const open = this.menu.querySelector<HTMLElement>('.menu-row.open');
    if (!item || item === open) {
      this.cancel();
      return;
    }
    const submenu = open?.querySelector('.submenu');
    if (from && submenu && aimsAt(from, point, submenu.getBoundingClientRect(), this.opensLeft())) {
      this.waitForRest();
      return;
    }
    this.cancel();
    this.showRow(item);
  }

  /** While aiming, the row under the pointer takes over only once the pointer has rested there. */
  private waitForRest(): void {
    this.cancel();
    this.pending = this.window.setTimeout(() => {
      this.pending = null;
      if (!this.last) return;
      const under = this.menu.ownerDocument.elementFromPoint(this.last.x, this.last.y);
      if (!under || !this.menu.contains(under) || under.closest('.submenu')) return;
      this.showRow(under.closest('.menu-list > *'));
    }, AIM_DELAY_MS);
  }

  private cancel(): void {
    if (this.pending !== null) this.window.clearTimeout(this.pending);
    this.pending = null;
  }
}
