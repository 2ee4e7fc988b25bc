/**
 * Builds the update page in the panel and chooses its flow once: `PortableUpdater` inside the shell on a
 * Windows host, `InstallerUpdater` everywhere else.
 */
import type { Host } from '../../shared/host';
import type { PlatformServices } from '../../shared/platformServices';
import { InstallerUpdater } from './installerUpdater';
import { PortableUpdater } from './portableUpdater';
import { rollBackNoticeText } from './rollBackTexts';
import { mountUpdatePage, showUpdateNotice, showUpdateState, usePortableTexts } from './updatePage';
import { updateSource, whyNotUpdating, type UpdateState } from './updateState';
import './update.css';

/** The version shown outside the shell. */
export const VERSION_OUTSIDE_SHELL = '0.1.0';

export interface UpdatePageOptions {
  host: Host;
  services: PlatformServices;
  /** The panel's `#updates` element. */
  main: HTMLElement;
  /** The panel's operations (menu part): back to the menu, and hiding the panel. */
  goToMenu(): void;
  hidePanel(): void;
  /** Defaults to navigator.platform. */
  platform?: string;
}

export interface UpdatePage {
  /** Starts a check (ignored while the flow is busy). */
  startCheck(): void;
}

export function startUpdatePage(options: UpdatePageOptions): UpdatePage {
  const { host, services } = options;
  const elements = mountUpdatePage(options.main);
  const version = host.present ? host.version : VERSION_OUTSIDE_SHELL;
  elements.currentVersion.textContent = version;
  const onState = (state: UpdateState) => showUpdateState(elements, state);
  const source = updateSource(services.endpoint, services.packageManaged);
  const platform = options.platform ?? navigator.platform;

  let upgrade: () => Promise<void>;
  let flow: InstallerUpdater | PortableUpdater;
  if (host.present && /win/i.test(platform)) {
    const portable = new PortableUpdater({
      source,
      runningVersion: version,
      httpGet: (url) => services.httpGet(url),
      openUrl: (url) => services.openUrl(url),
      onState,
    });
    usePortableTexts(elements);
    upgrade = () => portable.download();
    flow = portable;
  } else {
    const installer = new InstallerUpdater({
      source,
      check: (o) => services.checkForUpdate(o),
      restart: () => services.restart(),
      onState,
    });
    upgrade = () => installer.install();
    flow = installer;
  }

  // A switch back after a failed update is told once: in the showing of the page that takes it.
  const tellRollBack = async () => {
    const notice = await services.takeRollBackNotice().catch((error) => (console.error('[update] notice:', error), null));
    showUpdateNotice(elements, notice ? rollBackNoticeText(notice) : '');
  };

  elements.retry.addEventListener('click', () => void flow.inspect());
  elements.upgrade.addEventListener('click', () => void upgrade());
  elements.back.addEventListener('click', () => options.goToMenu());
  elements.close.addEventListener('click', () => options.hidePanel());
  return {
    startCheck: () => {
      if (host.present && !whyNotUpdating(source) && !flow.isBusy) void tellRollBack();
      void flow.inspect();
    },
  };
}
