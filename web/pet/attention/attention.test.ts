import { Bone, Group, OrthographicCamera } from 'three';
import { describe, expect, it } from 'vitest';
import { BridgeEvents } from '../bridge/bridgeEvents';
import type { SceneBridge, SceneEventMap } from '../bridge/sceneBridge';
import { ManualClock, settle } from '../bridge/testing/manualClock';
import type { Character } from '../scene/model/character';
import { Attention } from './attention';
import { CameraMessages } from './cameraMessages';
import { CameraTracker } from './cameraTracker';
import { FOLLOW_OFF_TEXT, MOUSE_FOLLOW_TEXT } from './followControls';
import { FakeDevices, FakeStream, FakeVideo, namedError } from './testing/fakeCamera';
import { fakePage } from './testing/fakePage';
import { greyFrame, rectPixels, withPixels } from './testing/syntheticFrames';

/** The head point lands on (200, 250) of a 400 × 500 canvas at the page's top left. */
const HEAD = { x: 200, y: 250 };
const FRAME_MS = 1000 / 60;

interface RigOptions {
  desktop?: boolean;
  head?: boolean;
  width?: number;
  height?: number;
}

function rig(options: RigOptions = {}) {
  const desktop = options.desktop ?? true;
  const clock = new ManualClock();
  clock.now = 5000;
  const page = fakePage({ width: options.width, height: options.height });
  const events = new BridgeEvents<SceneEventMap>();
  const cameraStates: Record<string, unknown>[] = [];
  const bridge = desktop
    ? ({
        role: 'pet',
        onLookPointer: (callback) => events.subscribe('lookPointer', callback),
        onCamera: (callback) => events.subscribe('camera', callback),
        setCameraState: (state: Record<string, unknown>) => cameraStates.push(state),
      } as Partial<SceneBridge> as SceneBridge)
    : null;

  const camera = new OrthographicCamera(-2, 2, 2.5, -2.5, 0.1, 100);
  camera.position.set(0, 0, 10);
  camera.updateMatrixWorld();
  const model = new Group();
  const headBone = new Bone();
  headBone.position.set(0, -0.28, 0); // raised by 0.28: the scene's origin, the middle of the canvas
  model.add(headBone);
  const character = options.head === false ? null : ({ model, headBone } as unknown as Character);

  const devices = new FakeDevices();
  const video = new FakeVideo();
  let sample = greyFrame(40);
  let attention: Attention | null = null;
  const tracker = new CameraTracker({
    video,
    sampler: { read: () => sample },
    devices: () => devices,
    onState: (state) => attention?.cameraStateChanged(state),
    clock: clock.clock,
    sleep: (ms) => new Promise((resolve) => clock.setTimeout(resolve, ms)),
  });
  attention = new Attention({
    scene: {
      desktop,
      bridge,
      canvas: { getBoundingClientRect: () => ({ left: 0, top: 0, width: 400, height: 500 }) } as HTMLCanvasElement,
      camera,
      character,
      headBeforeLook: () => null,
    },
    tracker,
    window: page.window,
    document: page.document,
    clock: clock.clock,
  });
  const look = attention;

  /** Runs frames of 1/60 s for `seconds`, with the action `action`. */
  const run = (seconds: number, action = 'breath') => {
    for (let t = 0; t < seconds; t += 1 / 60) {
      clock.now += FRAME_MS;
      look.update(1 / 60, clock.now, action);
    }
  };
  const lookPointer = (dx: number, dy: number, display = { width: 1440, height: 900 }) =>
    events.emit('lookPointer', { x: HEAD.x + dx, y: HEAD.y + dy, windowX: 0, windowY: 0, display });

  /** Switches the camera on through a command and answers the request with a stream. */
  const cameraOn = async (mirror = true) => {
    events.emit('camera', { id: 1, mode: 'camera', mirror });
    await settle();
    devices.last.resolve(new FakeStream());
    await settle();
    await settle();
  };
  return {
    attention: look,
    tracker,
    clock,
    page,
    events,
    cameraStates,
    devices,
    video,
    run,
    lookPointer,
    cameraOn,
    setSample: (next: Uint8ClampedArray) => (sample = next),
  };
}

describe('head look on the desktop: camera commands', () => {
  it.each<[string, unknown[], string, number]>([
    ['a command with id 5 after one with id 7 is ignored', [{ id: 7, mode: 'mouse' }, { id: 5, mode: 'off' }], 'mouse', 7],
    ['a second command with id 7 is applied', [{ id: 7, mode: 'mouse' }, { id: 7, mode: 'off' }], 'off', 7],
    ['`enabled` false without a mode switches off', [{ id: 1, mode: 'mouse' }, { id: 2, enabled: false }], 'off', 2],
    ['`enabled` true without a mode switches the camera on', [{ id: 1, enabled: true }], 'camera', 1],
    ['`mode` wins over `enabled`', [{ id: 1, mode: 'mouse', enabled: true }], 'mouse', 1],
    ['an unknown mode changes nothing, and `enabled` is not consulted', [{ id: 1, mode: 'mouse' }, { id: 2, mode: 'eyes', enabled: false }], 'mouse', 2],
    ['ids that are not safe integers are ignored', [{ id: 1.5, mode: 'mouse' }, { id: '3', mode: 'mouse' }, { id: 2 ** 53, mode: 'mouse' }], 'off', 0],
    ['payloads that are not records are ignored', [null, 'camera', 42], 'off', 0],
  ])('%s', (_name, commands, mode, commandId) => {
    const r = rig();
    for (const command of commands) r.events.emit('camera', command as SceneEventMap['camera']);
    expect(r.attention.followMode).toBe(mode);
    expect(r.attention.commands.commandId).toBe(commandId);
  });

  it('a command carries the mirror setting to the tracker', () => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'off', mirror: false });
    expect(r.tracker.mirror).toBe(false);
  });
});

describe('head look on the desktop: mouse follow', () => {
  it.each([
    ['252 px to the right on a 1,440 px display: half a turn right', 252, 0, 10, 0],
    ['700 px to the right: a full turn (clamped)', 700, 0, 20, 0],
    ['252 px to the left and 157.5 px below on 1,440 × 900: left and down', -252, 157.5, -10, 10],
  ])('%s', (_name, dx, dy, yaw, pitch) => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    for (let i = 0; i < 180; i++) {
      r.lookPointer(dx, dy); // one pointer per poll, as the bridge sends them
      r.run(1 / 60);
    }
    expect(r.attention.yaw).toBeCloseTo(yaw, 1);
    expect(r.attention.pitch).toBeCloseTo(pitch, 1);
  });

  it('the narrow-display rule: on a 342 px display the horizontal range is 120 px', () => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    r.lookPointer(60, 0, { width: 342, height: 900 });
    expect(r.attention.pointerLookTarget(r.clock.now)).toEqual({ x: 0.5, y: 0 });
    r.lookPointer(60, 0, { width: 343, height: 900 }); // 0.35 × 343 = 120.05
    expect(r.attention.pointerLookTarget(r.clock.now)!.x).toBeLessThan(0.5);
  });

  it.each([
    ['1,000 ms old: still followed', 1000, { x: expect.closeTo(0.5, 12), y: 0 }],
    ['1,001 ms old: too old, no target', 1001, null],
  ])('the age limit of the cursor record: %s', (_name, age, target) => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    r.lookPointer(252, 0);
    expect(r.attention.pointerLookTarget(r.clock.now + age)).toEqual(target);
  });

  it('cursor records are taken only while the mouse is followed', () => {
    const r = rig();
    r.lookPointer(252, 0);
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    expect(r.attention.pointerLookTarget(r.clock.now)).toBeNull();
    r.events.emit('camera', { id: 2, mode: 'off', mirror: true });
    r.lookPointer(252, 0);
    expect(r.attention.pointerLookTarget(r.clock.now)).toBeNull();
  });

  it.each([
    ['no head bone', { head: false }, { x: 100, y: 0, windowX: 0, windowY: 0, display: { width: 1440, height: 900 } }],
    ['a cursor that is not a number', {}, { x: Number.NaN, y: 0, windowX: 0, windowY: 0, display: { width: 1440, height: 900 } }],
    ['a record without its display', {}, { x: 100, y: 0, windowX: 0, windowY: 0 }],
    ['a text for a coordinate', {}, { x: '100', y: 0, windowX: 0, windowY: 0, display: { width: 1440, height: 900 } }],
  ])('no target and the head stays centred with %s', (_name, options, record) => {
    const r = rig(options);
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    r.events.emit('lookPointer', record as SceneEventMap['lookPointer']);
    expect(r.attention.pointerLookTarget(r.clock.now)).toBeNull();
    r.run(0.5);
    expect([r.attention.yaw, r.attention.pitch]).toEqual([0, 0]);
  });

  it('faces forward while walking, and turns back to the pointer afterwards', () => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    const follow = (seconds: number, action: string) => {
      for (let t = 0; t < seconds; t += 1 / 60) {
        r.lookPointer(700, 0);
        r.run(1 / 60, action);
      }
    };
    follow(2, 'breath');
    expect(r.attention.yaw).toBeCloseTo(20, 1);
    follow(4, 'walk');
    expect(r.attention.yaw).toBe(0);
    follow(2, 'breath');
    expect(r.attention.yaw).toBeCloseTo(20, 1);
  });

  it('switching from mouse to off brings the head back to exactly 0, and it is then settled', () => {
    const r = rig();
    r.events.emit('camera', { id: 1, mode: 'mouse', mirror: true });
    r.lookPointer(700, 0);
    r.run(0.1);
    expect(r.attention.turning).toBe(true);
    r.run(1.5);
    r.events.emit('camera', { id: 2, mode: 'off', mirror: true });
    expect(r.attention.turning).toBe(true);
    r.run(3);
    expect(Object.is(r.attention.yaw, 0)).toBe(true);
    expect(r.attention.turning).toBe(false);
  });
});

describe('head look on the desktop: camera follow', () => {
  /** Warms the detector up, then shows a moving block on the right of the unmirrored image. */
  function motionOnTheRight(r: ReturnType<typeof rig>, seconds: number) {
    const still = greyFrame(40);
    const moved = withPixels(still, rectPixels(72, 30, 16, 12), 160);
    for (let t = 0, i = 0; t < seconds; t += 1 / 60, i++) {
      if (i % 4 === 0) {
        r.setSample(i % 8 === 0 ? still : moved);
        r.video.nextFrame();
      }
      r.run(1 / 60);
    }
  }

  it.each([
    ['mirrored (the default): motion on the right of the image turns the head left', true, -1],
    ['not mirrored: it turns right', false, 1],
  ])('%s', async (_name, mirror, sign) => {
    const r = rig();
    await r.cameraOn(mirror);
    motionOnTheRight(r, 1.5);
    expect(r.tracker.state.reason).toBe('tracking');
    expect(Math.sign(r.attention.yaw)).toBe(sign);
    expect(Math.abs(r.attention.yaw)).toBeGreaterThan(8);
  });

  it('the camera is not sampled while walking', async () => {
    const r = rig();
    await r.cameraOn();
    r.video.nextFrame();
    r.run(0.5, 'walk');
    expect(r.tracker.detector.ready).toBe(false);
    r.run(0.1);
    expect(r.tracker.detector.ready).toBe(true);
  });

  it('reports every state to the bridge with the follow mode and the last command id', async () => {
    const r = rig();
    await r.cameraOn();
    expect(r.cameraStates.map((state) => [state.reason, state.mode, state.commandId, state.enabled])).toEqual([
      ['starting', 'camera', 1, false],
      ['warming', 'camera', 1, true],
    ]);
  });

  it.each([
    ['permission refused', namedError('NotAllowedError'), CameraMessages.notAllowed],
    ['no camera', namedError('NotFoundError'), CameraMessages.notFound],
  ])('a camera error (%s) falls back to "off", both boxes unchecked, the message stays in the status line', async (_name, error, message) => {
    const r = rig();
    r.events.emit('camera', { id: 3, mode: 'camera', mirror: true });
    await settle();
    r.devices.last.reject(error);
    await settle();
    expect(r.attention.followMode).toBe('off');
    expect(r.page.element('camera-toggle')!.checked).toBe(false);
    expect(r.page.element('mouse-toggle')!.checked).toBe(false);
    expect(r.page.element('camera-status')!.textContent).toBe(message);
    expect(r.page.element('camera-preview')!.hidden).toBe(true);
    expect(r.cameraStates.at(-1)).toMatchObject({ reason: 'error', error: message, mode: 'off', commandId: 3 });
  });

  it('unplugged while following: "disconnected", mode off, the head returns to the centre', async () => {
    const r = rig();
    await r.cameraOn();
    motionOnTheRight(r, 1.5);
    expect(r.attention.yaw).toBeLessThan(-8);
    (r.video.srcObject as FakeStream).tracks[0].unplug();
    expect(r.attention.followMode).toBe('off');
    expect(r.page.element('camera-status')!.textContent).toBe(CameraMessages.disconnected);
    r.run(3);
    expect(r.attention.yaw).toBe(0);
  });

  it('the camera is released when the page is about to unload', async () => {
    const r = rig();
    await r.cameraOn();
    const stream = r.video.srcObject as FakeStream;
    r.page.window.fire('pagehide');
    expect(stream.tracks[0].stopped).toBe(true);
    expect(r.tracker.state.reason).toBe('off');
  });
});

describe('head look in the browser', () => {
  it('switching to mouse follow turns the head at once towards where the pointer already is', () => {
    const r = rig({ desktop: false, width: 1440, height: 900 });
    r.page.window.fire('pointermove', { clientX: HEAD.x + 252, clientY: HEAD.y });
    expect(r.attention.pointerLookTarget(r.clock.now)).toBeNull();
    r.page.element('mouse-toggle')!.toggle(true);
    expect(r.attention.followMode).toBe('mouse');
    // The page's inner size gives the range: 0.35 × 1,440 = 504.
    expect(r.attention.pointerLookTarget(r.clock.now)).toEqual({ x: expect.closeTo(0.5, 12), y: 0 });
    // No age limit in the browser: a pointer that stays put is followed as long as it stays.
    expect(r.attention.pointerLookTarget(r.clock.now + 60_000)).toEqual({ x: expect.closeTo(0.5, 12), y: 0 });
  });

  it.each<[string, (r: ReturnType<typeof rig>) => void, boolean]>([
    ['the page loses focus', (r) => r.page.window.fire('blur'), true],
    ['the pointer leaves the document', (r) => r.page.document.fire('mouseout', { relatedTarget: null }), true],
    ['the pointer moves onto another element', (r) => r.page.document.fire('mouseout', { relatedTarget: {} }), false],
  ])('%s: pointer cleared = %s', (_name, act, cleared) => {
    const r = rig({ desktop: false });
    r.page.window.fire('pointermove', { clientX: 500, clientY: 300 });
    act(r);
    r.page.element('mouse-toggle')!.toggle(true);
    expect(r.attention.pointerLookTarget(r.clock.now) === null).toBe(cleared);
  });

  it('the lab check boxes exclude each other and both may be off', () => {
    const r = rig({ desktop: false });
    const camera = r.page.element('camera-toggle')!;
    const mouse = r.page.element('mouse-toggle')!;
    const status = r.page.element('camera-status')!;
    mouse.toggle(true);
    expect([r.attention.followMode, camera.checked, mouse.checked, status.textContent]).toEqual(['mouse', false, true, MOUSE_FOLLOW_TEXT]);
    camera.toggle(true);
    expect([r.attention.followMode, camera.checked, mouse.checked, status.textContent]).toEqual(['camera', true, false, '正在请求摄像头…']);
    camera.toggle(false);
    expect([r.attention.followMode, camera.checked, mouse.checked, status.textContent]).toEqual(['off', false, false, FOLLOW_OFF_TEXT]);
  });

  it('the preview shows while a stream is held, mirrored while the mirror is on', async () => {
    const r = rig({ desktop: false });
    const preview = r.page.element('camera-preview')!;
    const video = r.page.element('camera-video')!;
    r.page.element('camera-toggle')!.toggle(true);
    await settle();
    r.devices.last.resolve(new FakeStream());
    await settle();
    await settle();
    expect(preview.hidden).toBe(false);
    expect(video.style.transform).toBe('scaleX(-1)');
    r.page.element('camera-mirror')!.toggle(false);
    expect(r.tracker.mirror).toBe(false);
    expect(video.style.transform).toBe('none');
    r.page.element('camera-toggle')!.toggle(false);
    expect(preview.hidden).toBe(true);
  });

  it('works on a page without any of the lab controls', () => {
    const page = fakePage({ ids: [] });
    const tracker = new CameraTracker({ video: new FakeVideo(), sampler: { read: () => greyFrame() }, devices: () => undefined });
    const attention = new Attention({
      scene: { desktop: false, bridge: null, canvas: {} as HTMLCanvasElement, camera: new OrthographicCamera(), character: null, headBeforeLook: () => null },
      tracker,
      window: page.window,
      document: page.document,
    });
    expect(() => {
      attention.setFollowMode('mouse');
      attention.cameraStateChanged(tracker.state);
      attention.update(1 / 60, 100, 'breath');
    }).not.toThrow();
  });
});
