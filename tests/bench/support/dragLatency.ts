/**
 * Drag latency on the real application: with the pet carried, the time from an xdotool pointer move to the
 * pet window's new position on the X server.
 */
import { execFileSync } from 'node:child_process';

import type { MossleApp } from '../../e2e/support/mossleApp';
import type { PetProbe, ScreenPoint } from '../../e2e/support/petProbe';
import { waitFor, type X11 } from '../../e2e/support/x11';
import { watchWindows } from './windowWatch';

/**
 * Presses on the character and moves the pointer until the scene has lifted it; answers where the pointer is.
 * A press that did not reach the page (the click-through change still on its way on a loaded machine) is
 * tried again.
 */
export async function liftPet(x11: X11, probe: PetProbe, attempts = 3): Promise<ScreenPoint> {
  for (let attempt = 1; ; attempt++) {
    const body = await probe.characterPoint();
    await probe.pointAt(body);
    await x11.mouseDown();
    await x11.mouseMove(body.x - 8, body.y);
    try {
      await waitFor(async () => ((await probe.scene()).dragging ? true : undefined), 'lifted', 10_000);
      return { x: body.x - 8, y: body.y };
    } catch (error) {
      await x11.mouseUp();
      const scene = await probe.scene();
      const state = `pressed at ${body.x},${body.y}, gesture ${scene.gestureId}, mode ${scene.mode}, controller ${(await probe.controller()).mode}`;
      if (attempt >= attempts) throw new Error(`${(error as Error).message}; ${state}`);
      console.log(`lift attempt ${attempt} failed (${state}); trying again`);
      await probe.settled('standing again', 60_000);
    }
  }
}

export interface DragLatencies {
  /** From the start of the xdotool process to the window's move, ms. */
  fromStart: number[];
  /** From the end of the xdotool process (the move is in the server) to the window's move, ms. */
  fromExit: number[];
  /** Where the pointer is afterwards. */
  cursor: ScreenPoint;
}

/**
 * `count` vertical moves of 8 pixels (vertical, so the body does not turn), each from a window that has stood
 * still for 150 ms; the pet must be carried already, with the pointer at `cursor`.
 */
export async function dragLatencies(x11: X11, app: MossleApp, cursor: ScreenPoint, count: number): Promise<DragLatencies> {
  const watcher = await watchWindows(x11, [app.petWindow]);
  const fromStart: number[] = [];
  const fromExit: number[] = [];
  try {
    for (let i = 0; i < count; i++) {
      await waitFor(async () => (watcher.stillFor() > 150 ? true : undefined), 'a still window', 10_000);
      const still = watcher.last()!;
      const dy = i % 2 === 0 ? 8 : -8;
      cursor = { x: cursor.x, y: cursor.y + dy };
      const start = process.hrtime.bigint();
      execFileSync('xdotool', ['mousemove', String(cursor.x), String(cursor.y)], { env: x11.env });
      const exited = process.hrtime.bigint();
      const moved = await waitFor(
        async () => watcher.records.find((r) => r.at > start && (r.y - still.y) * Math.sign(dy) >= 4),
        'the window following the cursor',
        // Generous: two builds side by side on a small machine can hold a move back for seconds.
        10_000,
      );
      fromStart.push(Number(moved.at - start) / 1e6);
      fromExit.push(Number(moved.at - exited) / 1e6);
    }
  } finally {
    watcher.stop();
  }
  return { fromStart, fromExit, cursor };
}
