import type { PetCommand } from '../../pet/bridge/petCommand';
import type { CommandAction, FollowMode } from '../../pet/bridge/sceneBridge';
import type { PanelHost } from '../panelHost';
import type { PanelNavigation } from '../panelNavigation';
import { FollowNote } from './followNote';
import { fillActions, fillSizes } from './menuItems';
import { applyMarks, marksFromStatus, showGravity } from './statusMarks';
import { SubmenuOpener } from './submenuOpener';

export interface PanelMenuOptions {
  host: PanelHost;
  navigation: PanelNavigation;
  document?: Document;
}

/**
 * The menu page: every choice becomes a pet command sent through the host, and the panel hides once the
 * host has taken it. When the host refuses the command the panel stays open. The marks (size, follow mode,
 * action, gravity) show the pet's last reported status; a camera that failed to follow says why in the follow
 * submenu until a follow mode is chosen again.
 */
export class PanelMenu {
  private readonly host: PanelHost;
  private readonly navigation: PanelNavigation;
  private readonly menu: HTMLElement;
  private readonly gravityButton: HTMLElement;
  private readonly submenus: SubmenuOpener;
  readonly followNote: FollowNote;
  private gravityEnabled = true;

  constructor(options: PanelMenuOptions) {
    this.host = options.host;
    this.navigation = options.navigation;
    const document = options.document ?? window.document;
    this.menu = document.querySelector<HTMLElement>('#menu')!;
    this.gravityButton = this.menu.querySelector<HTMLElement>('#gravity')!;
    fillActions(this.menu.querySelector<HTMLElement>('#actions')!);
    fillSizes(this.menu.querySelector<HTMLElement>('#sizes')!);
    showGravity(this.gravityButton, this.gravityEnabled);
    this.submenus = new SubmenuOpener({ menu: this.menu, opensLeft: () => this.navigation.opensLeft });
    this.followNote = new FollowNote(this.menu);
    this.navigation.onReset = () => this.submenus.reset();
    this.wire();
  }

  /** Takes a "pet-status" payload; anything that is not a status record is ignored. */
  showStatus(payload: unknown): void {
    const marks = marksFromStatus(payload);
    if (!marks) return;
    applyMarks(this.menu, marks);
    this.gravityEnabled = marks.gravityEnabled;
    showGravity(this.gravityButton, this.gravityEnabled);
  }

  private wire(): void {
    this.onClick('[data-follow]', (button) => {
      this.followNote.clear();
      return this.choose({ type: 'follow', mode: button.dataset.follow as FollowMode });
    });
    this.onClick('[data-action]', (button) => this.choose({ type: 'action', action: button.dataset.action as CommandAction }));
    this.onClick('[data-width]', (button) => this.choose({ type: 'size', width: Number(button.dataset.width) }));
    this.onClick('#initialize', () => this.choose({ type: 'reset' }));
    this.onClick('#gravity', () => {
      this.gravityEnabled = !this.gravityEnabled;
      showGravity(this.gravityButton, this.gravityEnabled);
      return this.choose({ type: 'gravity', enabled: this.gravityEnabled });
    });
    this.onClick('#check-updates', () => this.navigation.goToPage('updates'));
    this.onClick('#quit', () => this.host.quit());
    this.onClick('.menu-trigger', (button, event) => {
      // Submenus open on hover only; a click on the trigger closes any others that were held open.
      event.preventDefault();
      this.navigation.closeSubmenus();
      // The row under the pointer stays open, as hovering keeps it.
      if (button.matches(':hover')) this.submenus.showRow(button.parentElement);
    });
    this.menu.addEventListener('pointerleave', () => this.navigation.closeSubmenus());
  }

  /** Sends the command and hides the panel once the host has relayed it. */
  private async choose(command: PetCommand): Promise<void> {
    await this.host.petCommand(command);
    await this.navigation.hidePanel();
  }

  private onClick(selector: string, handle: (button: HTMLElement, event: MouseEvent) => unknown): void {
    for (const button of this.menu.querySelectorAll<HTMLElement>(selector)) {
      button.addEventListener('click', (event) => {
        Promise.resolve(handle(button, event)).catch((error) => console.error(`[panel] ${selector}:`, error));
      });
    }
  }
}
