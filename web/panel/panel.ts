/**
 * The menu panel's page: the menu (for now a card naming the page) and the update page, one shown at a
 * time as the host asks; Escape hides the panel.
 */
import { getHost } from '../shared/host';
import { getPlatformServices } from '../shared/platformServices';
import { startUpdatePage } from './update/startUpdatePage';

type PanelPage = 'menu' | 'updates';

const host = getHost();
const pageName = document.querySelector<HTMLElement>('#panel-page-name')!;
const version = document.querySelector<HTMLElement>('#panel-version')!;
const menu = document.querySelector<HTMLElement>('#menu')!;
const updates = document.querySelector<HTMLElement>('#updates')!;

function hidePanel(): void {
  if (host.present) host.invoke('hide_panel').catch(() => undefined);
}

function showPage(page: PanelPage): void {
  document.body.className = page === 'updates' ? 'update-page' : 'menu-page';
  menu.hidden = page === 'updates';
  updates.hidden = page !== 'updates';
  pageName.textContent = page;
}

function goToPage(page: PanelPage): void {
  showPage(page);
  if (host.present) host.invoke('show_panel', { page }).catch(() => undefined);
  else if (page === 'updates') updatePage.startCheck();
}

const isPage = (page: unknown): page is PanelPage => page === 'menu' || page === 'updates';

const updatePage = startUpdatePage({
  host,
  services: await getPlatformServices(host),
  main: updates,
  goToMenu: () => goToPage('menu'),
  hidePanel,
});

function showFromHost(page: unknown): void {
  if (!isPage(page)) return;
  showPage(page);
  if (page === 'updates') updatePage.startCheck();
}

window.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') hidePanel();
});
if (host.present) {
  host.listen('panel-page', showFromHost);
  host.invoke<string>('panel_page').then(showFromHost, (error) => console.error('[panel]', error));
} else {
  showPage('menu');
}
version.textContent = host.version;
