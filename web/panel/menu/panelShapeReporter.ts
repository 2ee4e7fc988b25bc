import type { PanelHost } from '../panelHost';
import { shapeRects, type Box, type ShapeRects } from './menuShape';

export interface PanelShapeReporterOptions {
  host: PanelHost;
  document?: Document;
  window?: Window;
}

/** The card's corner radius in menu.css, CSS pixels before the menu's scale. */
const CARD_RADIUS = 8;

/**
 * Tells the host the panel window's shape whenever it changes: the menu card and its open submenu on the menu
 * page (clicks pass through the rest of the window), the whole window on the update page.
 */
export class PanelShapeReporter {
  private readonly host: PanelHost;
  private readonly document: Document;
  private readonly window: Window;
  private sent: string | undefined;
  private scheduled = false;

  constructor(options: PanelShapeReporterOptions) {
    this.host = options.host;
    this.document = options.document ?? document;
    this.window = options.window ?? window;
  }

  /** Reports now, and again after every change of the page's classes, styles or visibility. */
  start(): void {
    const observer = new MutationObserver(() => this.reportSoon());
    observer.observe(this.document.body, { attributes: true, attributeFilter: ['class', 'style', 'hidden'], subtree: true });
    this.window.addEventListener('resize', () => this.reportSoon());
    this.reportSoon();
  }

  /** The shape as it is laid out now: null for the whole window. */
  shape(): ShapeRects | null {
    const menu = this.document.querySelector<HTMLElement>('#menu');
    if (!menu || menu.hidden || this.document.body.classList.contains('update-page')) return null;
    const boxes: Box[] = [];
    const add = (element: Element | null) => {
      if (!(element instanceof HTMLElement)) return;
      const r = element.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return;
      const scale = element.offsetWidth > 0 ? r.width / element.offsetWidth : 1;
      boxes.push({ left: r.left, top: r.top, width: r.width, height: r.height, radius: CARD_RADIUS * scale });
    };
    add(menu.querySelector('.menu-list'));
    add(menu.querySelector('.menu-row.open > .submenu'));
    return shapeRects(boxes, this.window.devicePixelRatio || 1, this.window.innerWidth, this.window.innerHeight);
  }

  private reportSoon(): void {
    if (this.scheduled) return;
    this.scheduled = true;
    // After the change that caused it has been laid out, once for a batch of changes.
    queueMicrotask(() => {
      this.scheduled = false;
      const shape = this.shape();
      const text = JSON.stringify(shape);
      if (text === this.sent) return;
      this.sent = text;
      this.host.setPanelShape(shape).catch((error) => {
        this.sent = undefined;  // told again with the next change
        console.error('[panel] set_panel_shape:', error);
      });
    });
  }
}
