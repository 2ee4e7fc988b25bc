/**
 * The menu panel used as a user would: opened at the cursor, items chosen with the real mouse (submenus
 * through hovering their rows), screen points taken from the page's own layout at any display scale, and
 * screenshots taken once the screen shows what the page has laid out.
 */
import { expect } from 'vitest';

import type { MossleApp } from './mossleApp';
import type { VirtualDesktop } from './virtualDesktop';
import { waitFor } from './x11';

export interface ScreenPoint {
  x: number;
  y: number;
}

export class PanelDriver {
  constructor(
    private readonly desktop: VirtualDesktop,
    private readonly app: MossleApp,
  ) {}

  private get x11() {
    return this.desktop.x11;
  }

  info() {
    return this.x11.windowInfo(this.app.panelWindow);
  }

  evaluate<T>(expression: string): Promise<T> {
    return this.app.panel.evaluate<T>(expression);
  }

  shown() {
    return waitFor(async () => {
      const info = await this.info();
      return info.mapState === 'IsViewable' ? info : undefined;
    }, 'panel shown');
  }

  hidden(): Promise<true> {
    return waitFor(async () => ((await this.info()).mapState !== 'IsViewable' ? true : undefined), 'panel hidden');
  }

  /** Opens the menu the way the pet page does on a right click, with the cursor at (x, y). */
  async openAt(x: number, y: number) {
    await this.x11.mouseMove(x, y);
    expect(await this.app.pet.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
    return this.shown();
  }

  /** The centre of an element of the panel page, in desktop pixels. */
  async screenPoint(selector: string): Promise<ScreenPoint> {
    const panel = await this.info();
    const local = await this.evaluate<ScreenPoint>(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: (r.left + r.width / 2) * devicePixelRatio, y: (r.top + r.height / 2) * devicePixelRatio };
    })()`);
    return { x: Math.round(panel.x + local.x), y: Math.round(panel.y + local.y) };
  }

  /** An element's box on the screen, in desktop pixels (null while it is not shown). */
  async screenRect(selector: string): Promise<{ left: number; top: number; right: number; bottom: number } | null> {
    const panel = await this.info();
    const local = await this.evaluate<{ left: number; top: number; right: number; bottom: number } | null>(`(() => {
      const e = document.querySelector(${JSON.stringify(selector)});
      if (!e || e.getClientRects().length === 0) return null;
      const r = e.getBoundingClientRect();
      return { left: r.left * devicePixelRatio, top: r.top * devicePixelRatio, right: r.right * devicePixelRatio, bottom: r.bottom * devicePixelRatio };
    })()`);
    if (!local) return null;
    return { left: panel.x + local.left, top: panel.y + local.top, right: panel.x + local.right, bottom: panel.y + local.bottom };
  }

  /**
   * Waits until the panel page has laid the card out with one of its corners at (x, y), within `tolerance`
   * desktop pixels; returns the card's box.
   */
  cardCornerAt(x: number, y: number, tolerance = 1) {
    return waitFor(async () => {
      const card = await this.screenRect('.menu-list');
      if (!card) return undefined;
      const near = (a: number, b: number) => Math.abs(a - b) <= tolerance;
      return (near(card.left, x) || near(card.right, x)) && (near(card.top, y) || near(card.bottom, y)) ? card : undefined;
    }, `the menu card's corner at ${x},${y}`);
  }

  /** Waits until the host has the panel's shape from its page: the X server routes the pointer at (x, y) past the panel. */
  passesThrough(x: number, y: number): Promise<true> {
    return waitFor(async () => {
      await this.x11.mouseMove(x, y);
      return (await this.x11.pointerOver(this.app.panelWindow)) ? undefined : true;
    }, `clicks at ${x},${y} passing through the panel window`);
  }

  /** Points at a submenu row's trigger until its submenu is shown. */
  async hoverRow(row: string): Promise<void> {
    const trigger = await this.screenPoint(`[data-submenu="${row}"] > .menu-trigger`);
    await this.x11.mouseMove(trigger.x, trigger.y);
    const open = `getComputedStyle(document.querySelector('[data-submenu="${row}"] > .submenu')).display !== 'none'`;
    // A pointer that arrived while a loaded page was still busy may go unseen: nudge it within the row until it is.
    let nudge = 0;
    await waitFor(async () => {
      if (await this.evaluate<boolean>(open)) return true;
      nudge = nudge === 0 ? 1 : 0;
      await this.x11.mouseMove(trigger.x + nudge, trigger.y);
      return undefined;
    }, `the ${row} submenu open`, 60_000);
  }

  /** Clicks a menu item with the mouse, going through its submenu first when it has one. */
  async choose(selector: string, row?: string): Promise<void> {
    if (row) await this.hoverRow(row);
    const point = await this.screenPoint(selector);
    await this.x11.click(point.x, point.y);
  }

  isMarked(selector: string): Promise<boolean> {
    return this.evaluate<boolean>(`document.querySelector(${JSON.stringify(selector)}).classList.contains('active')`);
  }

  marked(selector: string, marked = true): Promise<true> {
    return waitFor(async () => ((await this.isMarked(selector)) === marked ? true : undefined), `${selector} ${marked ? '' : 'not '}marked`);
  }

  /** Takes a screenshot once the last item of a row's submenu is on screen (drawing lags behind the page). */
  async submenuScreenshot(row: string, file: string): Promise<void> {
    const item = `[data-submenu="${row}"] .submenu > button:last-of-type`;
    const centre = await this.screenPoint(item);
    const height = await this.evaluate<number>(`document.querySelector(${JSON.stringify(item)}).getBoundingClientRect().height * devicePixelRatio`);
    const belowText = Math.round(centre.y + height / 2 - 3);
    await waitFor(async () => ((await this.pixel(centre.x, belowText)) === '255,255,255' ? true : undefined), `the ${row} submenu drawn`);
    await this.x11.screenshot(file);
  }

  /** The colour on the screen at the left end of an item of the menu (inside its padding, clear of its text), as "r,g,b". */
  async itemShade(selector: string): Promise<string> {
    const box = (await this.screenRect(selector))!;
    return this.pixel(Math.round(box.left + 4), Math.round((box.top + box.bottom) / 2));
  }

  /** The colour of one screen pixel as "r,g,b". */
  async pixel(x: number, y: number): Promise<string> {
    const text = await this.x11.exec('import', ['-window', 'root', '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-']);
    return /\((\d+),(\d+),(\d+)/.exec(text)!.slice(1).join(',');
  }
}
