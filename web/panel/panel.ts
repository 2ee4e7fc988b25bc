/**
 * The menu panel's page. For now it only shows which page the host asked for and hides on Escape;
 * the menu and the update page come with their own work.
 */
import { getHost } from '../shared/host';

const host = getHost();
const pageName = document.querySelector<HTMLElement>('#panel-page-name')!;
const version = document.querySelector<HTMLElement>('#panel-version')!;

function showPage(page: unknown): void {
  if (page === 'menu' || page === 'updates') pageName.textContent = page;
}

if (host.present) {
  host.listen('panel-page', showPage);
  host.invoke<string>('panel_page').then(showPage, (error) => console.error('[panel]', error));
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') host.invoke('hide_panel').catch(() => undefined);
  });
}
version.textContent = host.version;
