/**
 * Read-outs of the running pet for carrying scenarios: the controller and scene state, the silhouette the
 * scene sent, screen points on the character and on the transparent part of its window, and a cursor move
 * that waits until the host has taken its click-through decision there.
 */
import type { DesktopAccess, MossleApp } from './mossleApp';
import { waitFor } from './x11';

export const GRID = { columns: 40, rows: 56 } as const;
export const CELLS = GRID.columns * GRID.rows;

export interface ControllerState {
  mode: string;
  direction: number;
  x: number;
  y: number;
  feet: number;
  ground: { id: string; kind: string; y: number } | null;
  nextWalkSeconds: number;
  visibleFraction: number;
  recovering: boolean;
  gravityEnabled: boolean;
}

export interface SceneState {
  mode: string;
  clip: string | null;
  lift: number;
  dragging: boolean;
  gestureId: number | null;
  dragTurnTarget: number;
  rootRotation: number[];
  liftPhysics: { roll: number; pitch: number; legRoll: number; weight: number; velocity: [number, number] };
  grip: { x: number; y: number } | null;
  characterProjection: { samples: number; points: number; sampledVertices: number; costMs: number; peakCostMs: number; bits: string | null };
  hair?: { maxDisplacement: number; movingVertices: number; offsets: [number, number, number][] };
  stageSize: [number, number];
}

/** What a press picks: the eye hit, whether the head was hit, and the mesh. */
export interface FacePick {
  side: 'left' | 'right' | null;
  head: boolean;
  mesh: string;
}

export interface ScreenPoint {
  x: number;
  y: number;
}

export class PetProbe {
  constructor(
    private readonly desktop: DesktopAccess,
    private readonly app: MossleApp,
  ) {}

  controller(): Promise<ControllerState> {
    return this.app.pet.evaluate<ControllerState>('window.desktopWorld.snapshot()');
  }

  scene(): Promise<SceneState> {
    return this.app.pet.evaluate<SceneState>('window.petDebug.getState()');
  }

  window() {
    return this.desktop.x11.windowInfo(this.app.petWindow);
  }

  /** Waits until the pet window is mapped and, unless `silhouette` is false, its page has sent a silhouette. */
  async shown(timeoutMs = 60_000, silhouette = true): Promise<void> {
    await waitFor(async () => ((await this.window()).mapState === 'IsViewable' ? true : undefined), 'pet window shown', timeoutMs);
    if (silhouette) await waitFor(async () => ((await this.scene()).characterProjection.bits ? true : undefined), 'a silhouette sent', timeoutMs);
  }

  /** The covered cells of the silhouette last sent to the host. */
  async maskCells(): Promise<Set<number>> {
    const bits = (await this.scene()).characterProjection.bits;
    if (!bits) throw new Error('no silhouette sent yet');
    const bytes = Buffer.from(bits, 'base64');
    const cells = new Set<number>();
    for (let i = 0; i < CELLS; i++) if (bytes[i >> 3] & (1 << (i & 7))) cells.add(i);
    return cells;
  }

  /**
   * Waits until the pet stands idle on a line and then postpones its next walk of its own by ten minutes, so its
   * window keeps still however long the test's next steps take on a busy machine (a landing or a drop schedules
   * walks afresh).
   */
  settled(what = 'the pet standing still', timeoutMs = 60_000): Promise<ControllerState> {
    return waitFor(
      () =>
        this.app.pet.evaluate<ControllerState | null>(`(() => {
          const world = window.desktopWorld;
          const state = world.snapshot();
          if (state.mode !== 'idle' || !state.ground) return null;
          world.nextWalk = world.clock + 600;
          return world.snapshot();
        })()`).then((state) => state ?? undefined),
      what,
      timeoutMs,
    );
  }

  /**
   * A screen point on the character's body: the centre of a covered cell, deep inside the silhouette, where the
   * scene's own pick finds a mesh other than the head, as close as possible to a hand's breadth below the grip.
   */
  async characterPoint(): Promise<ScreenPoint> {
    const local = await this.app.pet.evaluate<ScreenPoint | null>(`(() => {
      const debug = window.petDebug;
      const state = debug.getState();
      const bytes = Uint8Array.from(atob(state.characterProjection.bits), (c) => c.charCodeAt(0));
      const set = (c, r) => c >= 0 && c < 40 && r >= 0 && r < 56 && (bytes[(r * 40 + c) >> 3] & (1 << ((r * 40 + c) & 7))) !== 0;
      const rect = document.querySelector('canvas').getBoundingClientRect();
      const w = rect.width / 40, h = rect.height / 56;
      const target = { x: state.grip.x, y: state.grip.y + 60 };
      let best = null, bestScore = Infinity;
      for (let r = 0; r < 56; r++) for (let c = 0; c < 40; c++) {
        let inside = true;
        for (let dr = -1; dr <= 1; dr++) for (let dc = -1; dc <= 1; dc++) inside = inside && set(c + dc, r + dr);
        if (!inside) continue;
        const x = (c + 0.5) * w, y = (r + 0.5) * h;
        const score = Math.hypot(x - target.x, y - target.y);
        if (score >= bestScore) continue;
        const hit = debug.pickCharacter({ clientX: rect.left + x, clientY: rect.top + y });
        if (hit && !hit.head) { best = { x, y }; bestScore = score; }
      }
      return best;
    })()`);
    if (!local) throw new Error('no point on the character found');
    const window = await this.window();
    return { x: Math.round(window.x + local.x), y: Math.round(window.y + local.y) };
  }

  /**
   * The screen point of an art point of the face (eye art units, 446 × 207) on the posed head, with what a
   * press there would pick.
   */
  async facePoint(x: number, y: number): Promise<ScreenPoint & { pick: FacePick | null }> {
    // The pick is taken at the whole pixel a click there lands on, not at the fractional projection.
    const local = await this.app.pet.evaluate<{ x: number; y: number; pick: FacePick | null } | null>(`(() => {
      const at = window.petDebug.eyeScreenPoint(${x}, ${y});
      if (!at) return null;
      const pixel = { clientX: Math.round(at.clientX), clientY: Math.round(at.clientY) };
      return { x: pixel.clientX, y: pixel.clientY, pick: window.petDebug.pickCharacter(pixel) };
    })()`);
    if (!local) throw new Error(`art point ${x}, ${y} is not on the face`);
    const window = await this.window();
    return { x: window.x + local.x, y: window.y + local.y, pick: local.pick };
  }

  /**
   * Pauses the animation and waits until the scene holds it, and the pet stands idle: no breathing, walking or
   * swaying moves a point of the body between reading it and clicking it. Resume with `holdStill(false)`.
   */
  async holdStill(held = true): Promise<void> {
    const answer = await this.app.panel.invoke('pet_command', { command: { type: 'pause', paused: held } });
    if (!answer.ok) throw new Error(`pause refused: ${JSON.stringify(answer)}`);
    await waitFor(
      () => this.app.pet.evaluate<boolean>(`window.petDebug.getState().paused === ${held}`).then((done) => done || undefined),
      held ? 'the animation paused' : 'the animation running',
    );
  }

  /** A screen point over the pet window whose cell and all cells within three of it are clear. */
  async emptyPoint(): Promise<ScreenPoint> {
    const cells = await this.maskCells();
    const clear = (column: number, row: number) => {
      for (let r = row - 3; r <= row + 3; r++) {
        for (let c = column - 3; c <= column + 3; c++) if (cells.has(r * GRID.columns + c)) return false;
      }
      return true;
    };
    const window = await this.window();
    for (let row = 30; row < GRID.rows - 4; row++) {
      for (let column = 3; column < 12; column++) {
        if (!clear(column, row)) continue;
        return {
          x: Math.round(window.x + ((column + 0.5) * window.width) / GRID.columns),
          y: Math.round(window.y + ((row + 0.5) * window.height) / GRID.rows),
        };
      }
    }
    throw new Error('no clear part of the pet window found');
  }

  /**
   * Moves the mouse and waits until a snapshot has seen the cursor there and, with no button held, until the X
   * server routes a press there as the host decided: to the pet window over a covered cell of its silhouette,
   * past it over a clear one. A press made before the window's input shape has changed would go elsewhere.
   */
  async pointAt(point: ScreenPoint): Promise<void> {
    await this.recordPresses();
    await this.desktop.x11.mouseMove(point.x, point.y);
    const snapshot = await waitFor(async () => {
      const answer = await this.app.panel.invoke('desktop_snapshot');
      return answer.ok && answer.value.x === point.x && answer.value.y === point.y ? answer.value : undefined;
    }, `cursor at ${point.x},${point.y}`);
    if (snapshot.left) return;
    const catches = await this.catchesAt(point);
    if (catches === undefined) return;
    await waitFor(async () => {
      return (await this.desktop.x11.pointerOver(this.app.petWindow)) === catches ? true : undefined;
    }, catches ? `the pet window taking presses at ${point.x},${point.y}` : `presses at ${point.x},${point.y} passing the pet window`);
  }

  /**
   * Keeps the last press the page saw (where, when, what the scene's pick found there), so a press that was not
   * taken can say whether it reached the page at all.
   */
  private recordPresses(): Promise<unknown> {
    return this.app.pet.evaluate(`(() => {
      if (window.__probeLastPress !== undefined) return true;
      window.__probeLastPress = null;
      window.addEventListener('pointerdown', (event) => {
        const pick = window.petDebug.pickCharacter({ clientX: event.clientX, clientY: event.clientY });
        window.__probeLastPress = { x: event.clientX, y: event.clientY, button: event.button, at: Math.round(performance.now()), picked: pick ? pick.mesh ?? true : null };
      }, true);
      return true;
    })()`);
  }

  /** Whether the host should let the pet window take a press at a screen point; undefined outside the window. */
  private async catchesAt(point: ScreenPoint): Promise<boolean | undefined> {
    const window = await this.window();
    if (window.mapState !== 'IsViewable') return undefined;
    const column = Math.floor(((point.x - window.x) / window.width) * GRID.columns);
    const row = Math.floor(((point.y - window.y) / window.height) * GRID.rows);
    if (column < 0 || column >= GRID.columns || row < 0 || row >= GRID.rows) return undefined;
    if ((await this.scene()).dragging) return true;
    return (await this.maskCells()).has(row * GRID.columns + column);
  }

  /**
   * After a press on the character: waits until the page has taken it and the drag has begun. The cursor's
   * travel towards a lift counts from where it is then, so a move made before would be lost on a slow machine.
   */
  pressTaken(): Promise<SceneState> {
    return waitFor(async () => {
      const scene = await this.scene();
      return scene.gestureId !== null && (await this.controller()).mode === 'drag' ? scene : undefined;
    }, 'the press taken by the page and the drag begun').catch(async (error: Error) => {
      // The button stays down otherwise, and every later press would be lost too.
      await this.desktop.x11.mouseUp();
      const { mode, gestureId, dragging } = await this.scene();
      const window = await this.window();
      const lastPress = await this.app.pet.evaluate('window.__probeLastPress ?? null');
      const over = await this.desktop.x11.pointerOver(this.app.petWindow);
      throw new Error(
        `${error.message}: scene ${JSON.stringify({ mode, gestureId, dragging })}, controller ${(await this.controller()).mode}, ` +
          `window ${JSON.stringify(window)}, pointer over the pet window ${over}, last press the page saw ${JSON.stringify(lastPress)}`,
      );
    });
  }

  /** Waits until the page's controller knows an application window (its list is refreshed every 750 ms). */
  async knowsWindow(id: number): Promise<void> {
    await waitFor(
      () => this.app.pet.evaluate<boolean>(`window.desktopWorld.windows.some((w) => w.id === 'x11-${id}')`).then((known) => known || undefined),
      `window ${id} in the pet's window list`,
    );
  }
}
