import { placeMenu, type Point } from './menu/menuLayout';
import { menuScale } from './menu/menuScale';
import type { PanelHost, PanelPage } from './panelHost';

export interface PanelNavigationOptions {
  host: PanelHost;
  document?: Document;
  window?: Window;
  /** Starts a check for updates; outside the application, going to the update page calls it directly. */
  startUpdateCheck?: () => void;
}

/** A "panel-anchor" payload: the cursor in the window, or null (anything else counts as null). */
export function toAnchor(payload: unknown): Point | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { x, y } = payload as Record<string, unknown>;
  return typeof x === 'number' && typeof y === 'number' && Number.isFinite(x) && Number.isFinite(y) ? { x, y } : null;
}

/**
 * Moving between the panel's two pages (the menu and the update page), placing the menu card at the cursor
 * and fitting it into the window, and hiding the panel. Host failures here change nothing the user could act
 * on, so they are only logged.
 */
export class PanelNavigation {
  private readonly host: PanelHost;
  private readonly document: Document;
  private readonly window: Window;
  private readonly startUpdateCheck: () => void;
  private anchor: Point | null = null;
  /** Called when the panel is shown again or hidden: whatever followed the pointer starts afresh. */
  onReset: () => void = () => undefined;

  constructor(options: PanelNavigationOptions) {
    this.host = options.host;
    this.document = options.document ?? document;
    this.window = options.window ?? window;
    this.startUpdateCheck = options.startUpdateCheck ?? (() => undefined);
  }

  private get menu(): HTMLElement {
    return this.document.querySelector<HTMLElement>('#menu')!;
  }

  private get updates(): HTMLElement {
    return this.document.querySelector<HTMLElement>('#updates')!;
  }

  get opensLeft(): boolean {
    return this.menu.classList.contains('opens-left');
  }

  closeSubmenus(): void {
    for (const row of this.document.querySelectorAll<HTMLElement>('.menu-row.open')) {
      row.classList.remove('open');
      row.querySelector('.menu-trigger')?.setAttribute('aria-expanded', 'false');
    }
  }

  async hidePanel(): Promise<void> {
    this.forgetPointer();
    await this.host.hidePanel().catch((error) => console.error('[panel] hide_panel:', error));
  }

  /** The cursor's place in the window for the next showing (null: the window's corner). */
  setAnchor(anchor: Point | null): void {
    this.anchor = anchor;
    this.fitMenu();
  }

  showPage(page: PanelPage): void {
    this.forgetPointer();
    const updates = page === 'updates';
    this.document.body.className = updates ? 'update-page' : 'menu-page';
    this.menu.hidden = updates;
    this.updates.hidden = !updates;
    if (!updates) {
      this.fitMenu();
      // The window's size may still change with the showing: fitted again once it is drawn.
      this.window.requestAnimationFrame(() => this.fitMenu());
    }
  }

  /** Shows a page and asks the host to show the panel there (it answers with "panel-page"). */
  async goToPage(page: PanelPage): Promise<void> {
    this.showPage(page);
    if (this.host.inShell) {
      await this.host.showPanel(page).catch((error) => console.error('[panel] show_panel:', error));
    } else if (page === 'updates') {
      this.startUpdateCheck();
    }
  }

  /** Shrinks the menu card (never enlarges it) so that it fits the window, and puts its corner at the cursor. */
  fitMenu(): void {
    const scale = menuScale(this.window.innerWidth, this.window.innerHeight);
    const placement = placeMenu(this.anchor, this.window.innerWidth, this.window.innerHeight, scale);
    this.menu.style.transform = `scale(${scale})`;
    this.menu.style.left = `${placement.left}px`;
    this.menu.style.top = `${placement.top}px`;
    this.menu.classList.toggle('opens-left', placement.opensLeft);
  }

  /**
   * Nothing of the last showing stays marked: no submenu held open, no focus on the row chosen last time (it
   * would look selected beside the row under the pointer).
   */
  private forgetPointer(): void {
    this.closeSubmenus();
    const focused = this.document.activeElement;
    if (focused instanceof HTMLElement && focused !== this.document.body) focused.blur();
    this.onReset();
  }
}
