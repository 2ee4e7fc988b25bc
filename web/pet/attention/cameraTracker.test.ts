import { describe, expect, it } from 'vitest';
import { ManualClock, settle } from '../bridge/testing/manualClock';
import { CameraMessages } from './cameraMessages';
import type { CameraState } from './cameraStatus';
import { CameraTracker, type CameraDevices } from './cameraTracker';
import { FakeDevices, FakeStream, FakeTrack, FakeVideo, namedError } from './testing/fakeCamera';
import { greyFrame, rectPixels, withPixels } from './testing/syntheticFrames';

interface RigOptions {
  devices?: CameraDevices | undefined;
  frames?: () => ArrayLike<number>;
}

function rig(options: RigOptions = {}) {
  const clock = new ManualClock();
  clock.now = 10_000;
  const devices = new FakeDevices();
  const video = new FakeVideo();
  const states: CameraState[] = [];
  let frame = greyFrame(40);
  const tracker = new CameraTracker({
    video,
    sampler: { read: () => (options.frames ? options.frames() : frame) },
    devices: () => ('devices' in options ? options.devices : devices),
    onState: (state) => states.push(state),
    clock: clock.clock,
    sleep: (ms) => new Promise((resolve) => clock.setTimeout(resolve, ms)),
  });
  return {
    clock,
    devices,
    video,
    states,
    tracker,
    reasons: () => states.map((state) => state.reason),
    setFrame: (next: Uint8ClampedArray) => (frame = next),
  };
}

/** Switches on and answers the camera request with a stream; resolves once the switch is done. */
async function switchedOn(r: ReturnType<typeof rig>, stream = new FakeStream()) {
  const done = r.tracker.setEnabled(true);
  await settle();
  r.devices.last.resolve(stream);
  await done;
  return stream;
}

const OFF = { enabled: false, requested: false, mirror: true, reason: 'off', status: '摄像头已关闭', error: '' };

describe('camera tracker: switching on and off', () => {
  it('asks for a small video stream without audio and reports starting, then warming', async () => {
    const r = rig();
    const stream = await switchedOn(r);
    expect(r.devices.requests).toHaveLength(1);
    expect(r.devices.last.constraints).toEqual({ audio: false, video: { width: { ideal: 320 }, height: { ideal: 240 } } });
    expect(r.reasons()).toEqual(['starting', 'warming']);
    expect(r.tracker.state).toEqual({ enabled: true, requested: true, mirror: true, reason: 'warming', status: '摄像头已开启 · 正在观察', error: '' });
    expect(r.video.srcObject).toBe(stream);
  });

  it('a request while one is pending returns the current state and asks for nothing more', async () => {
    const r = rig();
    const first = r.tracker.setEnabled(true);
    await settle();
    const second = await r.tracker.setEnabled(true);
    expect(second.reason).toBe('starting');
    expect(r.devices.requests).toHaveLength(1);
    r.devices.last.resolve(new FakeStream());
    expect((await first).reason).toBe('warming');
  });

  it.each([
    ['while the camera is asked for', 'request'],
    ['while playback is starting', 'play'],
  ])('a stop %s leaves "off"; the late stream is stopped at once and reports nothing', async (_name, stage) => {
    const r = rig();
    r.video.autoStart = stage !== 'play';
    const done = r.tracker.setEnabled(true);
    await settle();
    const stream = new FakeStream();
    if (stage === 'play') {
      r.devices.last.resolve(stream);
      await settle();
    }
    await r.tracker.setEnabled(false);
    expect(r.tracker.state).toEqual(OFF);
    const reported = r.states.length;
    if (stage === 'request') r.devices.last.resolve(stream);
    else r.video.start();
    await done;
    expect(stream.tracks.every((track) => track.stopped)).toBe(true);
    expect(r.states).toHaveLength(reported);
    expect(r.tracker.state).toEqual(OFF);
    expect(r.tracker.update(20)).toBeNull();
  });

  it('nothing is sampled, nor reported stale, while playback is still starting', async () => {
    const r = rig();
    r.video.autoStart = false;
    const done = r.tracker.setEnabled(true);
    await settle();
    r.devices.last.resolve(new FakeStream());
    await settle();
    expect(r.tracker.update(30)).toBeNull();
    expect(r.tracker.update(32)).toBeNull();
    expect(r.reasons()).toEqual(['starting']);
    r.video.start();
    await done;
    r.video.nextFrame();
    r.tracker.update(33);
    expect(r.reasons()).toEqual(['starting', 'warming']);
  });

  it('switching on again within 300 ms of a stop waits out the rest before asking', async () => {
    const r = rig();
    await switchedOn(r);
    await r.tracker.setEnabled(false);
    await r.clock.advance(100);
    void r.tracker.setEnabled(true);
    await r.clock.advance(199);
    expect(r.devices.requests).toHaveLength(1);
    await r.clock.advance(1);
    expect(r.devices.requests).toHaveLength(2);
  });

  it('a new request waits for the previous acquisition to finish before asking again', async () => {
    const r = rig();
    const first = r.tracker.setEnabled(true);
    await settle();
    await r.tracker.setEnabled(false);
    const second = r.tracker.setEnabled(true);
    await r.clock.advance(1000);
    expect(r.devices.requests).toHaveLength(1);
    const late = new FakeStream();
    r.devices.requests[0].resolve(late);
    await first;
    await r.clock.advance(1000);
    expect(late.tracks[0].stopped).toBe(true);
    expect(r.devices.requests).toHaveLength(2);
    r.devices.last.resolve(new FakeStream());
    expect((await second).reason).toBe('warming');
  });

  it('stop releases everything: tracks stopped, video paused and detached, detector reset', async () => {
    const r = rig();
    const stream = await switchedOn(r);
    r.video.nextFrame();
    r.tracker.update(11);
    await r.tracker.setEnabled(false);
    expect(stream.tracks[0].stopped).toBe(true);
    expect(r.video.paused).toBe(true);
    expect(r.video.srcObject).toBeNull();
    expect(r.tracker.detector.ready).toBe(false);
    expect(r.tracker.state).toEqual(OFF);
  });

  it('the mirror switch is reported with the current reason', async () => {
    const r = rig();
    await switchedOn(r);
    r.tracker.setMirror(false);
    expect(r.states.at(-1)).toMatchObject({ mirror: false, reason: 'warming' });
    expect(r.tracker.mirror).toBe(false);
  });
});

describe('camera tracker: failures end in "error" with the camera released', () => {
  it.each<[string, unknown, string]>([
    ['permission refused', namedError('NotAllowedError', 'Permission denied'), CameraMessages.notAllowed],
    ['no camera', namedError('NotFoundError', 'Requested device not found'), CameraMessages.notFound],
    ['camera busy', namedError('NotReadableError', 'Could not start video source'), CameraMessages.notReadable],
    ['any other error keeps its message', namedError('OverconstrainedError', 'width too small'), 'width too small'],
    ['a thrown text', 'kaputt', 'kaputt'],
  ])('%s', async (_name, error, message) => {
    const r = rig();
    const done = r.tracker.setEnabled(true);
    await settle();
    r.devices.last.reject(error);
    const state = await done;
    expect(state).toEqual({ enabled: false, requested: false, mirror: true, reason: 'error', status: message, error: message });
  });

  it('an error without a message shows the reason\'s own text', async () => {
    const r = rig();
    const done = r.tracker.setEnabled(true);
    await settle();
    r.devices.last.reject(namedError('AbortError'));
    expect(await done).toMatchObject({ reason: 'error', status: '摄像头无法开启', error: '' });
  });

  it('a page without camera access', async () => {
    const r = rig({ devices: undefined });
    expect(await r.tracker.setEnabled(true)).toMatchObject({ reason: 'error', error: CameraMessages.unavailable });
  });

  it('a stream without a live video track', async () => {
    const r = rig();
    const dead = new FakeTrack();
    dead.readyState = 'ended';
    const stream = new FakeStream([dead]);
    await switchedOn(r, stream);
    expect(r.tracker.state.error).toBe(CameraMessages.noLiveTrack);
    expect(dead.stopped).toBe(true);
    expect(r.video.srcObject).toBeNull();
  });

  it('unplugging the camera while following: "disconnected", no target, a new request starts over', async () => {
    const r = rig();
    const stream = await switchedOn(r);
    r.video.nextFrame();
    r.tracker.update(11);
    stream.tracks[0].unplug();
    expect(r.tracker.state).toEqual({
      enabled: false,
      requested: false,
      mirror: true,
      reason: 'error',
      status: CameraMessages.disconnected,
      error: CameraMessages.disconnected,
    });
    expect(r.video.srcObject).toBeNull();
    expect(r.tracker.update(11.1)).toBeNull();
    void r.tracker.setEnabled(true);
    expect(r.tracker.state.reason).toBe('starting');
  });

  it.each<[string, () => ArrayLike<number>, string]>([
    [
      'the canvas cannot be read',
      () => {
        throw new Error('canvas tainted');
      },
      '摄像头画面读取失败：canvas tainted',
    ],
    ['a sample of the wrong size', () => new Uint8ClampedArray(100), '摄像头画面读取失败：摄像头采样尺寸不一致'],
  ])('a failure while sampling: %s', async (_name, frames, message) => {
    const r = rig({ frames });
    const stream = await switchedOn(r);
    r.video.nextFrame();
    expect(r.tracker.update(11)).toBeNull();
    expect(r.tracker.state).toMatchObject({ reason: 'error', error: message, enabled: false });
    expect(stream.tracks[0].stopped).toBe(true);
  });
});

describe('camera tracker: sampling', () => {
  it('samples at most 15 times a second, each video frame at most once', async () => {
    const r = rig();
    await switchedOn(r);
    const sampled: number[] = [];
    const consume = r.tracker.detector.consume.bind(r.tracker.detector);
    r.tracker.detector.consume = (pixels, t) => (sampled.push(t), consume(pixels, t));
    // A 60 Hz page and a 30 Hz camera for 2 s.
    for (let frame = 0; frame < 120; frame++) {
      if (frame % 2 === 0) r.video.nextFrame();
      r.tracker.update(20 + frame / 60);
    }
    const gaps = sampled.slice(1).map((t, i) => t - sampled[i]);
    expect(Math.min(...gaps)).toBeGreaterThanOrEqual(1 / 15 - 1e-9);
    expect(sampled.length).toBeGreaterThanOrEqual(24); // every fourth or fifth page frame
    // A camera that repeats its frame is not sampled again (its last new frame is taken once).
    r.tracker.update(30);
    sampled.length = 0;
    for (let frame = 1; frame < 60; frame++) r.tracker.update(30 + frame / 60);
    expect(sampled).toEqual([]);
  });

  it('follows local motion, then reports "stale" and drops the target when frames stop for more than 1 s', async () => {
    const r = rig();
    await switchedOn(r);
    r.video.nextFrame();
    expect(r.tracker.update(20)).toBeNull();
    r.setFrame(withPixels(greyFrame(40), rectPixels(70, 30, 12, 10), 160));
    r.video.nextFrame();
    const target = r.tracker.update(20.1);
    expect(r.tracker.state.reason).toBe('tracking');
    expect(target!.x).toBeGreaterThan(0.5);
    expect(r.tracker.update(21.1)).toEqual(target);
    expect(r.tracker.update(21.11)).toBeNull();
    expect(r.tracker.state).toMatchObject({ reason: 'stale', status: '等待摄像头画面', enabled: true });
  });

  it('a frame handed in for debugging pauses live sampling for about a second; releasing resumes it', async () => {
    const r = rig();
    await switchedOn(r);
    const size = 96 * 72 * 4;
    expect(r.tracker.feed(new Array(size).fill(300), 50).reason).toBe('warming');
    // Values are clamped to bytes: 300 became 255, −20 becomes 0, a change over the whole picture.
    expect(r.tracker.feed(new Array(size).fill(-20), 50.1)).toMatchObject({ reason: 'global', coverage: 1 });
    r.video.nextFrame();
    r.tracker.update(50.5);
    expect(r.tracker.detector.lastFrame).toBe(50.1);
    r.tracker.releaseFrames();
    r.tracker.update(50.6);
    expect(r.tracker.detector.lastFrame).toBe(50.6);
  });

  it('snapshot carries the state, the last coverage and the sample format', async () => {
    const r = rig();
    await switchedOn(r);
    expect(r.tracker.snapshot()).toEqual({ ...r.tracker.state, coverage: 0, sampleWidth: 96, sampleHeight: 72, sampleFPS: 15 });
  });
});
