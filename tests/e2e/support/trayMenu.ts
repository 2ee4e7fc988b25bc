/** The application's tray icon in tint2's system tray, and its menu opened as the user opens it. */
import { PANEL_HEIGHT, SCREEN } from './virtualDesktop';
import { waitFor, type WindowRect, type X11 } from './x11';

/** The icon's window inside the panel's system tray. */
export function trayIcon(x11: X11): Promise<WindowRect & { id: number }> {
  return waitFor(async () => {
    const windows = await x11.windowTree();
    return windows.find((w) => w.name === 'Mossle' && w.width >= 16 && w.y >= SCREEN.height - PANEL_HEIGHT);
  }, 'tray icon in the panel');
}

/** The application's windows mapped now (its pet, its panel, its tray menu). */
export async function visibleOfOurs(x11: X11): Promise<number[]> {
  try {
    return (await x11.exec('xdotool', ['search', '--onlyvisible', '--class', 'mossle'])).trim().split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

/**
 * Clicks the tray icon until its menu is open (a click that Qt takes as the end of the menu's last showing opens
 * nothing); the menu then takes the keys.
 */
export async function openTrayMenu(x11: X11): Promise<void> {
  const icon = await trayIcon(x11);
  const before = new Set(await visibleOfOurs(x11));
  await waitFor(async () => {
    await x11.click(icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
    const opened = async () => ((await visibleOfOurs(x11)).some((id) => !before.has(id)) ? true : undefined);
    return waitFor(opened, 'the tray menu open', 5000).catch(() => undefined);
  }, 'the tray menu open after a click on the icon', 60_000);
}
