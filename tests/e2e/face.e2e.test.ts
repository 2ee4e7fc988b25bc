/**
 * The pet's face on a real X desktop, with xdotool as the mouse: a click on the head makes both eyes blink
 * without moving the window, a click on an iris winks that eye; the face is drawn on the head at rest, with
 * its lids down mid-blink, and on the turned head while carried. Screenshots of each (the whole screen and a
 * 3× crop of the head) are left in /tmp for looking at.
 */
import { execFileSync } from 'node:child_process';
import { createCanvas, loadImage } from '@napi-rs/canvas';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe, type ScreenPoint } from './support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

const SHOTS = process.env.FACE_SHOTS ?? '/tmp/mossle-face';
/** Art points: amber on each iris beside the highlight, the forehead between the brows, the face's middle. */
const IRIS = { left: [70.229, 125], right: [375, 125] } as const;
const FOREHEAD = [223, 60] as const;
const FACE_MIDDLE = [223, 120] as const;

interface EyeSnapshot {
  frame: { left: number; right: number };
  manual: boolean;
  events: { side: string; reason: string; time: number }[];
}

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  await probe.shown();
  // Only the blinks the tests cause, slowed down so that a page starved of frames on a busy machine still
  // shows their middle. The page records the highest frame each eye shows, every frame.
  await app.pet.evaluate(`(() => {
    window.eyeProjection.randomEnabled = false;
    window.eyeProjection.setConfig({ animationFPS: 4 });
    window.seenFrames = { left: 0, right: 0 };
    const record = () => {
      seenFrames.left = Math.max(seenFrames.left, eyeProjection.frame.left);
      seenFrames.right = Math.max(seenFrames.right, eyeProjection.frame.right);
      requestAnimationFrame(record);
    };
    requestAnimationFrame(record);
    return true;
  })()`);
  execFileSync('mkdir', ['-p', SHOTS]);
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const x11 = () => desktop.x11;
const eyes = () => app.pet.evaluate<EyeSnapshot>('window.eyeProjection.snapshot()');

async function resetSeenFrames(): Promise<void> {
  await app.pet.evaluate('(window.seenFrames = { left: 0, right: 0 }, true)');
}

/** Waits until no blink plays; the highest frame each eye showed since the reset. */
function framesSeenOnceSettled(): Promise<{ left: number; right: number }> {
  return waitFor(
    () =>
      app.pet.evaluate<{ left: number; right: number } | null>(
        '!eyeProjection.blinking && eyeProjection.frame.left === 0 && eyeProjection.frame.right === 0 ? { ...seenFrames } : null',
      ).then((seen) => seen ?? undefined),
    'the blink over',
  );
}

/** The cell of the silhouette under a screen point is covered, so the host lets a click there reach the page. */
async function expectClickable(point: ScreenPoint): Promise<void> {
  const window = await probe.window();
  const column = Math.floor(((point.x - window.x) / window.width) * 40);
  const row = Math.floor(((point.y - window.y) / window.height) * 56);
  expect((await probe.maskCells()).has(row * 40 + column), `cell ${column}, ${row} in the silhouette`).toBe(true);
}

/**
 * The whole screen, the pet window cut out of it and a 3× crop of the head around the face's middle; returns a
 * pixel reader of the screen.
 */
async function shoot(name: string): Promise<(point: ScreenPoint) => [number, number, number]> {
  const file = `${SHOTS}/${name}.png`;
  const middle = await probe.facePoint(...FACE_MIDDLE);
  const window = await probe.window();
  await x11().screenshot(file);
  execFileSync('convert', [file, '-crop', `${window.width}x${window.height}+${window.x}+${window.y}`, '+repage', `${SHOTS}/${name}-window.png`]);
  execFileSync('convert', [file, '-crop', `140x120+${middle.x - 70}+${middle.y - 60}`, '+repage', '-filter', 'point', '-resize', '300%', `${SHOTS}/${name}-head3x.png`]);
  const image = await loadImage(file);
  const canvas = createCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const { data, width } = context.getImageData(0, 0, image.width, image.height);
  return ({ x, y }) => {
    const i = (y * width + x) * 4;
    return [data[i]!, data[i + 1]!, data[i + 2]!];
  };
}

/** Runs `body` with the pet standing idle and its animation paused, so every face point read stays where it is. */
async function standingStill<T>(body: (resting: Awaited<ReturnType<PetProbe['settled']>>) => Promise<T>): Promise<T> {
  const resting = await probe.settled();
  await probe.holdStill();
  try {
    return await body(resting);
  } finally {
    await probe.holdStill(false);
  }
}

const isAmber = ([r, g, b]: [number, number, number]) => r > 190 && g > 110 && g < 200 && b < 110;

describe('the face under the mouse', () => {
  test('a click on the head blinks both eyes and leaves the window where it is', () =>
    standingStill(async (resting) => {
      const window = await probe.window();
      const head = await probe.facePoint(...FOREHEAD);
      expect(head.pick).toMatchObject({ side: null, head: true });
      await expectClickable(head);
      const before = (await eyes()).events.length;
      await resetSeenFrames();
      await probe.pointAt(head);
      expect(await probe.facePoint(...FOREHEAD)).toEqual(head);
      await x11().click(head.x, head.y);
      const blink = await waitFor(async () => (await eyes()).events.slice(before)[0], 'a blink');
      expect(blink).toMatchObject({ side: 'both', reason: 'head-click' });
      const seen = await framesSeenOnceSettled();
      expect(seen.left).toBeGreaterThan(0);
      expect(seen.right).toBeGreaterThan(0);
      expect(await probe.window()).toMatchObject({ x: window.x, y: window.y, width: window.width, height: window.height });
      const after = await probe.controller();
      expect(after.mode).toBe('idle');
      expect(after.ground!.id).toBe(resting.ground!.id);
      expect((await eyes()).events).toHaveLength(before + 1);
    }));

  test('a click on the right iris winks the right eye', () =>
    standingStill(async () => {
      const iris = await probe.facePoint(...IRIS.right);
      expect(iris.pick).toMatchObject({ side: 'right', head: true });
      await expectClickable(iris);
      const before = (await eyes()).events.length;
      await resetSeenFrames();
      await probe.pointAt(iris);
      // Read again under the cursor: the press picks what is drawn there now.
      expect(await probe.facePoint(...IRIS.right)).toEqual(iris);
      await x11().click(iris.x, iris.y);
      const wink = await waitFor(async () => (await eyes()).events.slice(before)[0], 'a wink');
      expect(wink).toMatchObject({ side: 'right', reason: 'eye-click' });
      const seen = await framesSeenOnceSettled();
      expect(seen).toMatchObject({ left: 0, right: expect.any(Number) });
      expect(seen.right).toBeGreaterThan(0);
    }));
});

describe('blinks at their real rate', () => {
  interface BlinkLog {
    /** Page time of the click's blink, ms. */
    blinkAt: number;
    /** Each eye update while the blink played: page time (ms) and the left eye's frame after it. */
    updates: { at: number; frame: number }[];
  }

  /** Logs the page time of the next blink and the frame each eye update shows until it is over. */
  async function logNextBlink(): Promise<void> {
    await app.pet.evaluate(`(() => {
      const eyes = window.eyeProjection;
      window.blinkLog = { blinkAt: null, updates: [] };
      if (window.blinkLogWrapped) return true;
      window.blinkLogWrapped = true;
      const update = eyes.update.bind(eyes);
      const blink = eyes.blink.bind(eyes);
      eyes.update = (seconds) => {
        update(seconds);
        if (blinkLog.blinkAt !== null) blinkLog.updates.push({ at: performance.now(), frame: eyes.frame.left });
      };
      eyes.blink = (side, reason) => {
        if (blinkLog.blinkAt === null) blinkLog.blinkAt = performance.now();
        blink(side, reason);
      };
      return true;
    })()`);
  }

  test.each([
    ['paused (the page sleeps up to a second between frames)', true],
    ['at rest (ten frames a second)', false],
  ])('%s, every click on the head blinks from its first frame, in step with the time since the click', async (_name, paused) => {
    const resting = await probe.settled();
    if (paused) await probe.holdStill();
    await app.pet.evaluate('(window.eyeProjection.setConfig({ animationFPS: 30 }), true)');
    try {
      for (let click = 0; click < 5; click += 1) {
        // Clicks in turn left and right of the forehead's middle: two presses in one place in quick succession
        // would be a double click.
        const head = await probe.facePoint(FOREHEAD[0] + (click % 2 === 0 ? -60 : 60), FOREHEAD[1]);
        expect(head.pick).toMatchObject({ head: true });
        await probe.pointAt(head);
        await logNextBlink();
        await x11().click(head.x, head.y);
        await framesSeenOnceSettled();
        const log = await waitFor(
          () => app.pet.evaluate<BlinkLog | null>('blinkLog.blinkAt !== null && !eyeProjection.blinking ? blinkLog : null').then((l) => l ?? undefined),
          `blink ${click + 1} over`,
        );
        // A blink never runs ahead of the time since its click (one frame of slack for the page clock's
        // rounding): a page that slept before the click must not count its sleep into the blink.
        const ahead = log.updates.filter(({ at, frame }) => frame > Math.floor(((at - log.blinkAt) / 1000) * 30) + 1);
        expect(ahead, `blink ${click + 1}: frames ahead of time`).toEqual([]);
        expect(log.updates.some(({ frame }) => frame >= 3 && frame <= 6), `blink ${click + 1} closed the eyes: ${JSON.stringify(log.updates)}`).toBe(true);
      }
      expect((await probe.controller()).ground!.id).toBe(resting.ground!.id);
    } finally {
      await app.pet.evaluate('(window.eyeProjection.setConfig({ animationFPS: 4 }), true)');
      if (paused) await probe.holdStill(false);
    }
  });
});

describe('the face as it looks', () => {
  test('at rest: an amber iris on each side of the head', () =>
    standingStill(async () => {
      const left = await probe.facePoint(...IRIS.left);
      const right = await probe.facePoint(...IRIS.right);
      // The picture on screen follows the page within a rest frame and the compositor's next paint.
      await waitFor(async () => {
        const pixel = await shoot('rest');
        return isAmber(pixel(left)) && isAmber(pixel(right)) ? true : undefined;
      }, 'both irises amber on screen');
    }));

  test('mid-blink (frame 3 held): the lids are down over the irises', async () => {
    await app.pet.evaluate('(eyeProjection.setFrame("both", 3), true)');
    try {
      // The face canvas is drawn at once; the picture follows within a rest frame (a tenth of a second).
      const iris = await probe.facePoint(...IRIS.right);
      const pixel = await waitFor(async () => {
        const reader = await shoot('mid-blink');
        return isAmber(reader(iris)) ? undefined : reader;
      }, 'the lid down in the picture');
      expect(pixel(await probe.facePoint(...IRIS.left))).not.toSatisfy(isAmber);
    } finally {
      await app.pet.evaluate('(eyeProjection.resume(), true)');
    }
    expect((await eyes()).manual).toBe(false);
  });

  test('carried and turned 45°: the face stays on the turned head', async () => {
    await probe.settled();
    const body = await probe.characterPoint();
    await probe.pointAt(body);
    await x11().mouseDown();
    try {
      await probe.pressTaken();
      for (let step = 1; step <= 6; step++) await x11().mouseMove(body.x + 8 * step, body.y);
      await waitFor(async () => {
        const scene = await probe.scene();
        return scene.dragging && Math.abs(scene.rootRotation[1]! + Math.PI / 4) < 0.02 ? true : undefined;
      }, 'lifted and turned to −45°').catch(async (error) => {
        const { mode, dragging, gestureId, dragTurnTarget, rootRotation } = await probe.scene();
        throw new Error(`${error.message}: ${JSON.stringify({ mode, dragging, gestureId, dragTurnTarget, rootRotation, controller: await probe.controller() })}`);
      });
      // The near eye (the character's left, the picture's right) faces the viewer. The picture on screen
      // follows the turned pose within the compositor's next paint, and a random blink may be under way.
      await waitFor(async () => {
        const iris = await probe.facePoint(...IRIS.right);
        const pixel = await shoot('carried-45');
        return isAmber(pixel(iris)) ? true : undefined;
      }, 'the near iris amber on the turned head');
    } finally {
      await x11().mouseUp();
    }
    await waitFor(async () => ((await probe.controller()).mode === 'idle' ? true : undefined), 'standing again', 30_000);
  });
});
