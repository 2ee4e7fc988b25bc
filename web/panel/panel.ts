/**
 * The panel document: the menu and the update page in one window. Inside the application it shows the page
 * the host asks for and keeps the menu's marks in step with the pet; in a browser it shows the menu alone.
 */
import { getHost, hostConnected } from '../shared/host';
import { getPlatformServices } from '../shared/platformServices';
import { DesktopNote } from './menu/desktopNote';
import { PanelMenu } from './menu/panelMenu';
import { PanelHost, toPanelPage } from './panelHost';
import { PanelShapeReporter } from './menu/panelShapeReporter';
import { PanelNavigation, toAnchor } from './panelNavigation';
import { startUpdatePage, type UpdatePage } from './update/startUpdatePage';

async function start(): Promise<void> {
  const shellHost = getHost();
  const host = new PanelHost(shellHost);
  // The channel brings the application's version with it (shown by the update page).
  await hostConnected(shellHost);

  let updates: UpdatePage | null = null;
  const navigation = new PanelNavigation({ host, startUpdateCheck: () => updates?.startCheck() });
  updates = startUpdatePage({
    host: shellHost,
    services: await getPlatformServices(shellHost),
    main: document.querySelector<HTMLElement>('#updates')!,
    goToMenu: () => void navigation.goToPage('menu'),
    hidePanel: () => void navigation.hidePanel(),
  });
  const menu = new PanelMenu({ host, navigation });
  window.addEventListener('resize', () => navigation.fitMenu());
  // Escape hides the panel from either page, whatever has the focus inside it.
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') void navigation.hidePanel();
  });

  if (!host.inShell) {
    navigation.showPage('menu');
    return;
  }

  const desktopNote = new DesktopNote({ menu: document.querySelector<HTMLElement>('#menu')!, fetchNotes: () => host.desktopNotes() });
  const askForStatus = () => host.petCommand({ type: 'status' }).catch((error) => console.error('[panel] status:', error));
  const show = (page: unknown) => {
    const shown = toPanelPage(page);
    navigation.showPage(shown);
    if (shown === 'updates') updates?.startCheck();
    void askForStatus();
  };
  host.listen('pet-status', (status) => menu.showStatus(status));
  host.listen('camera-status', (state) => menu.followNote.cameraStatus(state));
  host.listen('panel-anchor', (anchor) => navigation.setAnchor(toAnchor(anchor)));
  host.listen('panel-page', (page) => {
    show(page);
    // Each real showing of the menu (the first page, chosen at start, is shown while the panel is still hidden).
    if (toPanelPage(page) === 'menu') void desktopNote.refresh();
  });
  // Clicks pass through the window around the card; without a compositing manager nothing else of it is drawn.
  new PanelShapeReporter({ host }).start();
  show(await host.panelPage().catch((error) => (console.error('[panel] panel_page:', error), 'menu')));
}

void start();
