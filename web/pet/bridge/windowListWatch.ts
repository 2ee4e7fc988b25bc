import type { Host } from '../../shared/host';
import type { WindowSurface } from '../desktop/desktopRecords';
import type { DesktopPorts } from './desktopPorts';

export const WINDOW_LIST_PERIOD_MS = 750;
/** With the host reporting window changes, the list is read on each report and otherwise only this often. */
export const WATCHED_WINDOW_LIST_PERIOD_MS = 10_000;

export interface WindowListWatchOptions {
  host: Host;
  ports: DesktopPorts;
  /** Lists are taken only once the scene is ready. */
  ready: () => boolean;
  /** Whether the host reports window changes by itself. */
  hostReports: () => boolean;
  /** A list newer than every list before it. */
  apply: (windows: WindowSurface[]) => void;
}

/**
 * Keeps the other windows' list fresh: a list the host sends with its change report, a list asked for on a
 * report without one, and a periodic read (rare when the host reports changes). One request at a time.
 */
export class WindowListWatch {
  private readonly options: WindowListWatchOptions;
  private lastList = Number.NEGATIVE_INFINITY;
  /** Window lists the host sent with its change reports. */
  private listsReceived = 0;
  private inFlight = false;
  private again = false;

  constructor(options: WindowListWatchOptions) {
    this.options = options;
  }

  /** Starts the periodic read. */
  start(): void {
    const { ports, hostReports } = this.options;
    ports.timers.setInterval(() => {
      if (!hostReports() || ports.clock() - this.lastList >= WATCHED_WINDOW_LIST_PERIOD_MS) this.refresh();
    }, WINDOW_LIST_PERIOD_MS);
  }

  /** A window list as the host sent it with a change report: newer than any list asked for before it. */
  take(windows: WindowSurface[]): void {
    if (!this.options.ready()) return;
    this.listsReceived += 1;
    this.lastList = this.options.ports.clock();
    this.options.apply(windows);
  }

  /** Reads the window list, one request at a time: a refresh asked for meanwhile runs when it is answered. */
  refresh(): void {
    const { host, ports, ready, apply } = this.options;
    if (!ready()) return;
    if (this.inFlight) {
      this.again = true;
      return;
    }
    this.inFlight = true;
    this.lastList = ports.clock();
    const received = this.listsReceived;
    host
      .invoke<WindowSurface[]>('window_surfaces')
      .then((windows) => {
        // A list the host sent meanwhile is newer than this answer.
        if (Array.isArray(windows) && received === this.listsReceived) apply(windows);
      })
      .catch((error) => ports.log('[desktop]', error))
      .finally(() => {
        this.inFlight = false;
        if (this.again) {
          this.again = false;
          this.refresh();
        }
      });
  }
}
