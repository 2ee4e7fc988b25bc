/**
 * Screenshots of the real tray image in a panel: build/mossle on a virtual desktop whose tint2 panel is
 * light, then dark, each cropped round the system tray and enlarged (pixel for pixel) into build/tray-shots
 * (or the folder given), with the tray menu opened from it.
 */
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { launchMossle } from '../tests/e2e/support/mossleApp';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop } from '../tests/e2e/support/virtualDesktop';
import { waitFor } from '../tests/e2e/support/x11';

const PANELS: [string, string][] = [
  ['light', '#ececec'],
  ['dark', '#2b2b2b'],
];

export async function main(args: readonly string[]): Promise<void> {
  const out = resolve(args[0] ?? 'build/tray-shots');
  mkdirSync(out, { recursive: true });
  for (const [name, colour] of PANELS) {
    const desktop = await startVirtualDesktop({ panelColour: colour });
    const app = await launchMossle(desktop).catch(async (error) => {
      await desktop.stop();
      throw error;
    });
    try {
      const icon = await waitFor(async () => {
        const windows = await desktop.x11.windowTree();
        return windows.find((w) => w.name === 'Mossle' && w.width >= 16 && w.y >= SCREEN.height - PANEL_HEIGHT);
      }, 'tray icon in the panel');
      const whole = join(out, `desktop-${name}.png`);
      // The icon is drawn a moment after its window appears; a second later it is there on any machine.
      await new Promise((done) => setTimeout(done, 1000));
      await desktop.x11.screenshot(whole);
      const crop = join(out, `tray-${name}.png`);
      const x = Math.max(0, icon.x - 40);
      execFileSync('convert', [whole, '-crop', `${icon.width + 80}x${PANEL_HEIGHT}+${x}+${SCREEN.height - PANEL_HEIGHT}`, '+repage', '-filter', 'point', '-resize', '800%', crop]);
      console.log(crop);
      await desktop.x11.click(icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
      await new Promise((done) => setTimeout(done, 1000));
      const menu = join(out, `tray-menu-${name}.png`);
      await desktop.x11.screenshot(whole);
      execFileSync('convert', [whole, '-crop', `360x200+${SCREEN.width - 360}+${SCREEN.height - 200}`, '+repage', '-filter', 'point', '-resize', '200%', menu]);
      console.log(menu);
    } finally {
      await app.stop({ removeData: true });
      await desktop.stop();
    }
  }
}
