/**
 * The menu's one-time note about the desktop in Chromium, with a stand-in for the host channel that names a note:
 * shown beside the menu list at the first showing of the menu (the host's "panel-page"; the page the panel starts
 * on is shown while the window is hidden), gone at the next, and not shown again after a reload (the panel's web
 * storage remembers it).
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';

import { hostChannelStandIn } from '../../../tests/browser/support/hostChannelStandIn';
import { usePagesInChromium } from '../../../tests/browser/support/pagesInChromium';
import { DESKTOP_NOTE_TEXTS } from '../menu/desktopNote';

const SHOTS = process.env.PANEL_SHOTS ?? '/tmp/mossle-panel-shots';
const pages = usePagesInChromium();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

describe('the desktop note', () => {
  it('is shown once, beside the menu list, and never again', async () => {
    const context = await pages.browser.newContext({ viewport: { width: 380, height: 300 } });
    const page = await context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(hostChannelStandIn, { answers: { panel_page: 'menu', desktop_notes: ['gnome-login'] } });
    await page.goto(`${pages.url}/panel.html`);
    await page.waitForFunction(() => document.body.className !== '');
    const note = page.locator('#menu .desktop-note');
    const showMenu = () => page.evaluate(() => (window as any).hostStandIn.emit('panel-page', 'menu'));
    const notesAsked = (count: number) =>
      page.waitForFunction((n) => (window as any).hostStandIn.calls.filter(([c]: [string]) => c === 'desktop_notes').length >= n, count);
    expect(await note.count()).toBe(0);
    await showMenu();
    await note.waitFor();
    expect(await note.textContent()).toBe(DESKTOP_NOTE_TEXTS['gnome-login']);
    expect(await note.getAttribute('role')).toBe('note');
    // Beside the list, inside the menu's room, not over the list's items.
    const [list, box] = [await page.locator('.menu-list').boundingBox(), await note.boundingBox()];
    expect(box!.x).toBeGreaterThanOrEqual(list!.x + list!.width);
    expect(box!.x + box!.width).toBeLessThanOrEqual(300);
    expect(box!.y + box!.height).toBeLessThanOrEqual(196);
    await page.screenshot({ path: join(SHOTS, 'menu-desktop-note.png') });

    // The next showing of the menu: gone.
    await showMenu();
    await note.waitFor({ state: 'detached' });
    await notesAsked(2);
    expect(await note.count()).toBe(0);

    // A new start of the panel, and the menu shown: still gone.
    await page.reload();
    await page.waitForFunction(() => document.body.className !== '');
    await showMenu();
    await notesAsked(1);
    // The answer is handled before the page's next task: one more round trip through the page settles it.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(await note.count()).toBe(0);
    await context.close();
    expect(errors).toEqual([]);
  });
});
