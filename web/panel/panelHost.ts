import type { PetCommand } from '../pet/bridge/petCommand';
import type { Host } from '../shared/host';

/** The pages of the panel document. */
export type PanelPage = 'menu' | 'updates';

/** Anything that is not "updates" shows the menu. */
export function toPanelPage(value: unknown): PanelPage {
  return value === 'updates' ? 'updates' : 'menu';
}

/**
 * The host as the panel document uses it. Outside the application (the document opened in a browser) the
 * commands that act on windows, on the pet or on the process are skipped and resolve at once.
 */
export class PanelHost {
  constructor(private readonly host: Host) {}

  get inShell(): boolean {
    return this.host.present;
  }

  /** Sends a command to the pet; rejects with the host's text when the relay fails. */
  petCommand(command: PetCommand): Promise<void> {
    return this.skippedOutside('pet_command', { command });
  }

  hidePanel(): Promise<void> {
    return this.skippedOutside('hide_panel');
  }

  showPanel(page: PanelPage): Promise<void> {
    return this.skippedOutside('show_panel', { page });
  }

  quit(): Promise<void> {
    return this.skippedOutside('quit');
  }

  /** Where the window catches the mouse (and is drawn without a compositing manager); null: all of it. */
  setPanelShape(rects: number[] | null): Promise<void> {
    return this.skippedOutside('set_panel_shape', { rects });
  }

  /** The host's notes about the desktop (names, shown once each); none outside the application. */
  async desktopNotes(): Promise<unknown> {
    return this.host.present ? this.host.invoke('desktop_notes') : [];
  }

  /** The page the host wants shown ("menu" when it answers anything else). */
  async panelPage(): Promise<PanelPage> {
    return toPanelPage(await this.host.invoke('panel_page'));
  }

  listen(event: 'pet-status' | 'panel-page' | 'panel-anchor' | 'camera-status', handler: (payload: unknown) => void): void {
    this.host.listen(event, handler);
  }

  private async skippedOutside(command: string, args?: Record<string, unknown>): Promise<void> {
    if (!this.host.present) return;
    await this.host.invoke(command, args);
  }
}
