import type { Host } from '../../shared/host';

/** What the scene needs to keep the pet window cut to the character while no compositing manager runs. */
export interface DrawnShapeLink {
  /** True while the host needs the drawn shape (no compositing manager). */
  wanted(): boolean;
  /** Called whenever that changes. */
  onWanted(callback: (wanted: boolean) => void): void;
  /** The character as drawn: flat x, y, width, height, … in device pixels from the window's top left. */
  send(rects: number[]): void;
}

/**
 * The host's side of the drawn shape: whether a compositing manager runs (asked at start, then told by
 * "compositor-running") and `set_pet_shape`. Without an answer the desktop counts as composited: nothing is sent.
 */
export class HostDrawnShapeLink implements DrawnShapeLink {
  private needed = false;
  private readonly listeners: ((wanted: boolean) => void)[] = [];

  constructor(
    private readonly host: Host,
    private readonly log: (prefix: string, error: unknown) => void,
  ) {}

  start(): void {
    this.host.listen('compositor-running', (running) => this.set(running === false));
    this.host.invoke<boolean>('compositor_running').then(
      (running) => this.set(running === false),
      (error) => this.log('[desktop]', error),
    );
  }

  wanted(): boolean {
    return this.needed;
  }

  onWanted(callback: (wanted: boolean) => void): void {
    this.listeners.push(callback);
  }

  send(rects: number[]): void {
    if (!this.needed) return;
    this.host.invoke('set_pet_shape', { rects }).catch((error) => this.log('[desktop]', error));
  }

  private set(wanted: boolean): void {
    if (wanted === this.needed) return;
    this.needed = wanted;
    for (const listener of this.listeners) listener(wanted);
  }
}
