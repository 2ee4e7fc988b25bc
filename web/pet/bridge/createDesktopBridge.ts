import type { Host } from '../../shared/host';
import { BodyRegion } from '../desktop/bodyRegion';
import type { DesktopController } from '../desktop/desktopController';
import type { DesktopSnapshot } from '../desktop/desktopRecords';
import { resolvePorts, type DesktopPorts } from './desktopPorts';
import { DesktopSession } from './desktopSession';
import { initialPlacement, startPosition } from './initialPlacement';
import { DurableSettings } from './durableSettings';
import { fittingWidth } from './fittingSize';
import type { SceneBridge } from './sceneBridge';

export interface DesktopBridgeOptions extends Partial<DesktopPorts> {
  host: Host;
}

export interface DesktopBridge {
  bridge: SceneBridge;
  controller: DesktopController;
}

/**
 * Desktop boot: restores the settings, sizes and places the pet window, then starts the session (polling at once;
 * the controller moves only after the scene reports ready). Host failures here fail the page start.
 */
export async function createDesktopBridge(options: DesktopBridgeOptions): Promise<DesktopBridge> {
  const { host } = options;
  const ports = resolvePorts(options);
  const bootTime = ports.clock();
  const { settings, store } = await DurableSettings.load(ports.storage, host, ports.log);
  await host.invoke('resize_pet', { width: settings.width });
  await host.invoke('set_topmost', { enabled: settings.topmost });
  let sized = await host.invoke<DesktopSnapshot>('desktop_snapshot');
  let placement = initialPlacement(settings.position, sized);
  // A chosen size taller than the work area where the pet will stand is drawn at the largest size that fits.
  const drawnWidth = fittingWidth(settings.width, new BodyRegion().nearest(placement.x, placement.y, sized.width, sized.height, sized.displays));
  if (drawnWidth !== settings.width) {
    await host.invoke('resize_pet', { width: drawnWidth });
    sized = await host.invoke<DesktopSnapshot>('desktop_snapshot');
    placement = initialPlacement(settings.position, sized);
  }
  await host.invoke('place_pet', { x: placement.x, y: placement.y });
  const placed = await host.invoke<DesktopSnapshot>('desktop_snapshot');
  const session = new DesktopSession({
    host,
    ports,
    settings,
    settingsStore: store,
    snapshot: placed,
    drawnWidth,
    startAt: startPosition(placement, placed),
    lastPlaced: { x: Math.round(placement.x), y: Math.round(placement.y) },
    bootTime,
  });
  session.start();
  return { bridge: session.bridge, controller: session.controller };
}
