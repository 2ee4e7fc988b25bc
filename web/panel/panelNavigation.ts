import { menuScale } from './menu/menuScale';
import type { PanelHost, PanelPage } from './panelHost';

export interface PanelNavigationOptions {
  host: PanelHost;
  document?: Document;
  window?: Window;
  /** Starts a check for updates; outside the application, going to the update page calls it directly. */
  startUpdateCheck?: () => void;
}

/**
 * Moving between the panel's two pages (the menu and the update page), fitting the menu card into the
 * window, and hiding the panel. Host failures here change nothing the user could act on, so they are only
 * logged.
 */
export class PanelNavigation {
  private readonly host: PanelHost;
  private readonly document: Document;
  private readonly window: Window;
  private readonly startUpdateCheck: () => void;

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

  closeSubmenus(): void {
    for (const row of this.document.querySelectorAll<HTMLElement>('.menu-row.open')) {
      row.classList.remove('open');
      row.querySelector('.menu-trigger')?.setAttribute('aria-expanded', 'false');
    }
  }

  async hidePanel(): Promise<void> {
    this.closeSubmenus();
    await this.host.hidePanel().catch((error) => console.error('[panel] hide_panel:', error));
  }

  showPage(page: PanelPage): void {
    this.closeSubmenus();
    const updates = page === 'updates';
    this.document.body.className = updates ? 'update-page' : 'menu-page';
    this.menu.hidden = updates;
    this.updates.hidden = !updates;
    if (!updates) this.window.requestAnimationFrame(() => this.fitMenu());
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

  /** Shrinks the menu card (never enlarges it) so that it fits the window. */
  fitMenu(): void {
    const scale = menuScale(this.window.innerWidth, this.window.innerHeight);
    this.menu.style.transform = `scale(${scale})`;
  }
}
