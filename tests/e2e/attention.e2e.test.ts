/**
 * The head look on a real X desktop: in mouse follow the head bone turns towards the cursor moved with xdotool;
 * in camera follow the web engine's fake capture device is followed, the panel hears every camera state, and
 * switching off stops every track; every permission request but the pet page's camera is refused.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

// Only the fake device: the engine's fake permission prompt would answer requests itself, past the host.
const ENGINE_FLAGS = ['--use-fake-device-for-media-stream'];
const SHOT = process.env.ATTENTION_SHOT ?? '/tmp/mossle-head-look.png';

interface LookState {
  mode: string;
  reason: string;
  enabled: boolean;
  yawDegrees: number;
  pitchDegrees: number;
  targetYawDegrees: number;
  headTurn: { yawDegrees: number; pitchDegrees: number } | null;
  trackLabels: string[];
  liveTracks: number;
}

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop, { engineFlags: ENGINE_FLAGS });
  probe = new PetProbe(desktop, app);
  await probe.shown(60_000, false);
  await probe.settled('the pet standing on the floor');
  // Paused, the pet takes no walk of its own (a walking head faces forward); the head still follows.
  await petCommand({ type: 'pause', paused: true });
  await app.panel.evaluate(`(() => {
    window.__cameraStatuses = [];
    window.mossleHost.listen('camera-status', (status) => window.__cameraStatuses.push(status));
    return true;
  })()`);
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

async function petCommand(command: Record<string, unknown>): Promise<void> {
  const answer = await app.panel.invoke('pet_command', { command });
  expect(answer.ok).toBe(true);
}

const look = () => app.pet.evaluate<LookState>('window.petCameraDebug.state()');
const statuses = () => app.panel.evaluate<{ reason: string; mode: string; status: string; commandId: number }[]>('window.__cameraStatuses');

describe('mouse follow', () => {
  test.each([
    ['left', -1],
    ['right', 1],
  ])('the cursor to the %s of the pet turns the head bone towards it', async (_side, sign) => {
    await petCommand({ type: 'follow', mode: 'mouse' });
    const window = await probe.window();
    const grip = (await probe.scene()).grip!;
    // The head sits straight above the grip point (the neck); 180 px to the side on a 1,280 px screen
    // (range 0.35 × 1,280 = 448 px) asks for 180 ÷ 448 of the full 20°, about 8°.
    const cursor = { x: Math.round(window.x + grip.x + sign * 180), y: Math.round(window.y + grip.y - 40) };
    await desktop.x11.mouseMove(cursor.x, cursor.y);
    const state = await waitFor(async () => {
      const s = await look();
      return Math.sign(s.targetYawDegrees) === sign && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05 ? s : undefined;
    }, `the head turned ${_side}`);
    expect(state.mode).toBe('mouse');
    expect(Math.abs(state.yawDegrees)).toBeGreaterThan(6.5);
    expect(Math.abs(state.yawDegrees)).toBeLessThan(9.5);
    // The bone itself: read back from its rotations before and after the look.
    expect(Math.sign(state.headTurn!.yawDegrees)).toBe(sign);
    expect(state.headTurn!.yawDegrees).toBeCloseTo(state.yawDegrees, 0);
    if (sign > 0) await desktop.x11.screenshot(SHOT);
  });

  test('follow off brings the head back to exactly the centre', async () => {
    await petCommand({ type: 'follow', mode: 'off' });
    const state = await waitFor(async () => {
      const s = await look();
      return s.yawDegrees === 0 && s.pitchDegrees === 0 ? s : undefined;
    }, 'the head centred');
    expect(state.mode).toBe('off');
  });
});

describe('camera follow with the engine\'s fake capture device', () => {
  test('reaches a tracking state, the panel hears each camera state, and off stops every track', async () => {
    await petCommand({ type: 'follow', mode: 'camera' });
    await waitFor(async () => ((await statuses()).some((s) => s.reason === 'tracking') ? true : undefined), 'the panel told "tracking"', 60_000);
    const following = await look();
    expect(following).toMatchObject({ mode: 'camera', enabled: true, liveTracks: 1 });
    expect(following.trackLabels).toHaveLength(1);
    const seen = await statuses();
    expect(seen.slice(0, 2).map((s) => s.reason)).toEqual(['starting', 'warming']);
    expect(seen.find((s) => s.reason === 'tracking')).toMatchObject({ mode: 'camera', status: '看向局部变化' });
    expect(new Set(seen.map((s) => s.commandId)).size).toBe(1);

    await app.pet.evaluate(`(window.__cameraTracks = document.getElementById('camera-video').srcObject.getTracks(), true)`);
    await petCommand({ type: 'follow', mode: 'off' });
    await waitFor(
      () => app.pet.evaluate<boolean>(`window.__cameraTracks.every((track) => track.readyState === 'ended') || undefined`),
      'every track stopped',
    );
    expect(await look()).toMatchObject({ mode: 'off', reason: 'off', enabled: false, liveTracks: 0, trackLabels: [] });
    expect((await statuses()).at(-1)).toMatchObject({ reason: 'off', mode: 'off', status: '摄像头已关闭' });
  });
});

describe('permissions', () => {
  const refusal = (request: string) =>
    `Promise.race([${request}.then((stream) => { stream.getTracks().forEach((t) => t.stop()); return 'granted'; }, (e) => e.name),` +
    ` new Promise((resolve) => setTimeout(() => resolve('unanswered'), 10000))])`;

  test.each([
    ['the pet page\'s microphone', 'pet', refusal(`navigator.mediaDevices.getUserMedia({ audio: true })`), 'NotAllowedError'],
    ['camera with microphone', 'pet', refusal(`navigator.mediaDevices.getUserMedia({ audio: true, video: true })`), 'NotAllowedError'],
    ['the panel page\'s camera', 'panel', refusal(`navigator.mediaDevices.getUserMedia({ video: true })`), 'NotAllowedError'],
    ['screen capture', 'pet', refusal(`navigator.mediaDevices.getDisplayMedia({ video: true })`), 'NotAllowedError'],
    [
      'the position',
      'pet',
      `new Promise((resolve) => { navigator.geolocation.getCurrentPosition(() => resolve('granted'), (e) => resolve('refused ' + e.code)); setTimeout(() => resolve('unanswered'), 10000); })`,
      'refused 1',
    ],
    ['notifications', 'pet', `Promise.race([Notification.requestPermission(), new Promise((r) => setTimeout(() => r('unanswered'), 10000))])`, 'denied'],
  ])('%s is refused', async (_name, page, request, answer) => {
    expect(await (page === 'pet' ? app.pet : app.panel).evaluate(request)).toBe(answer);
  });
});
