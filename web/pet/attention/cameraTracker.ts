import { CameraMessages, cameraErrorMessage, errorText } from './cameraMessages';
import { CameraMotionDetector } from './cameraMotionDetector';
import { CameraStatusTexts, sameCameraState, type CameraReason, type CameraState } from './cameraStatus';
import type { LookTarget } from './lookTarget';

/** Switching the camera on again waits until this long after the last stop (some drivers need the pause). */
export const RESTART_WAIT_MS = 300;
/** Video element ready state from which it has a current frame to draw. */
const HAVE_CURRENT_DATA = 2;

export interface CameraTrack {
  readonly readyState: string;
  readonly label: string;
  stop(): void;
  addEventListener(type: 'ended', listener: () => void, options?: { once?: boolean }): void;
}

export interface CameraStream {
  getTracks(): CameraTrack[];
  getVideoTracks(): CameraTrack[];
}

export interface CameraDevices {
  getUserMedia(constraints: { audio: false; video: { width: { ideal: number }; height: { ideal: number } } }): Promise<CameraStream>;
}

/** The parts of a video element the tracker uses. */
export interface CameraVideo {
  srcObject: unknown;
  readonly readyState: number;
  readonly currentTime: number;
  play(): Promise<void>;
  pause(): void;
}

/** Draws the video's current frame into a sample and reads its RGBA bytes. */
export interface VideoSampler {
  read(video: CameraVideo): ArrayLike<number>;
}

export interface CameraTrackerOptions {
  video: CameraVideo;
  sampler: VideoSampler;
  /** The page's media devices, or none where the page offers no camera access. */
  devices: () => CameraDevices | undefined;
  onState?: (state: CameraState) => void;
  /** Page clock, milliseconds. */
  clock?: () => number;
  sleep?: (ms: number) => Promise<void>;
  detector?: CameraMotionDetector;
}

export interface CameraSnapshot extends CameraState {
  coverage: number;
  sampleWidth: number;
  sampleHeight: number;
  sampleFPS: number;
}

/**
 * The camera side of camera following: asks for a small video stream (no audio), samples it at most
 * `sampleFPS` times a second into the motion detector and reports every change of its state. Each request has
 * a generation; whatever an older request brings back late is stopped and dropped.
 */
export class CameraTracker {
  readonly detector: CameraMotionDetector;
  private readonly options: CameraTrackerOptions;
  private readonly clock: () => number;
  private readonly sleep: (ms: number) => Promise<void>;
  private stream: CameraStream | null = null;
  /** The held stream has started playing: sampling may begin. */
  private playing = false;
  private requested = false;
  private mirrorOn = true;
  private generation = 0;
  /** Seconds on the page clock of the last sample taken. */
  lastSample = Number.NEGATIVE_INFINITY;
  private lastVideoTime = -1;
  private lastStop: number | null = null;
  private acquisition: Promise<void> | null = null;
  private current: CameraState = {
    enabled: false,
    requested: false,
    mirror: true,
    reason: 'off',
    status: CameraStatusTexts.off,
    error: '',
  };

  constructor(options: CameraTrackerOptions) {
    this.options = options;
    this.detector = options.detector ?? new CameraMotionDetector();
    this.clock = options.clock ?? (() => performance.now());
    this.sleep = options.sleep ?? ((ms) => new Promise((resolve) => setTimeout(resolve, ms)));
  }

  get state(): CameraState {
    return { ...this.current };
  }

  get mirror(): boolean {
    return this.mirrorOn;
  }

  /** The tracks of the stream held, none without one. */
  get tracks(): CameraTrack[] {
    return this.stream ? this.stream.getVideoTracks() : [];
  }

  /** Switches the camera on or off; resolves with the state once the switch is done. */
  async setEnabled(on: boolean): Promise<CameraState> {
    if (!on) {
      this.stop();
      return this.state;
    }
    if (this.requested) return this.state;
    this.requested = true;
    const generation = ++this.generation;
    this.emit('starting');
    const previous = this.acquisition;
    const acquisition = (async () => {
      if (previous) await previous.catch(() => undefined);
      if (this.lastStop !== null) {
        const wait = RESTART_WAIT_MS - (this.clock() - this.lastStop);
        if (wait > 0) await this.sleep(wait);
      }
      if (generation === this.generation) await this.acquire(generation);
    })();
    this.acquisition = acquisition;
    await acquisition;
    if (this.acquisition === acquisition) this.acquisition = null;
    return this.state;
  }

  setMirror(on: boolean): void {
    this.mirrorOn = on;
    this.emit(this.current.reason, this.current.error);
  }

  /** Stops the camera: any request under way discards its result. */
  stop(): void {
    this.generation += 1;
    this.requested = false;
    this.lastStop = this.clock();
    const stream = this.stream;
    this.stream = null;
    this.playing = false;
    if (stream) stopTracks(stream);
    const { video } = this.options;
    video.pause();
    video.srcObject = null;
    this.detector.reset();
    this.emit('off');
  }

  /** Called every frame while the camera is followed: samples a new video frame when due; the target or none. */
  update(seconds: number): LookTarget | null {
    // While playback is still starting there is nothing to sample, and nothing is stale yet.
    if (!this.stream || !this.playing) return null;
    const { video, sampler } = this.options;
    const due = seconds - this.lastSample >= 1 / this.detector.config.sampleFPS;
    if (due && video.readyState >= HAVE_CURRENT_DATA && video.currentTime !== this.lastVideoTime) {
      this.lastSample = seconds;
      this.lastVideoTime = video.currentTime;
      let reason: CameraReason;
      try {
        reason = this.detector.consume(sampler.read(video), seconds).reason;
      } catch (error) {
        this.fail(CameraMessages.readFailed + errorText(error));
        return null;
      }
      this.emit(reason);
    }
    const result = this.detector.expire(seconds);
    this.emit(result.reason);
    return result.target;
  }

  snapshot(): CameraSnapshot {
    const { width, height, sampleFPS } = this.detector.config;
    return { ...this.current, coverage: this.detector.result.coverage, sampleWidth: width, sampleHeight: height, sampleFPS };
  }

  /** A sample handed in from outside (debugging); live sampling pauses for about a second. */
  feed(pixels: ArrayLike<number>, seconds: number) {
    const result = this.detector.consume(Uint8ClampedArray.from(pixels, (value) => Number(value)), seconds);
    this.lastSample = seconds + 1;
    return result;
  }

  /** Live sampling resumes at once, from a fresh detector. */
  releaseFrames(): void {
    this.lastSample = Number.NEGATIVE_INFINITY;
    this.detector.reset();
  }

  private async acquire(generation: number): Promise<void> {
    let stream: CameraStream | null = null;
    try {
      const devices = this.options.devices();
      if (!devices || typeof devices.getUserMedia !== 'function') throw new Error(CameraMessages.unavailable);
      stream = await devices.getUserMedia({ audio: false, video: { width: { ideal: 320 }, height: { ideal: 240 } } });
      if (this.dropLate(generation, stream)) return;
      const held = stream;
      this.stream = held;
      for (const track of held.getVideoTracks()) {
        track.addEventListener('ended', () => {
          if (this.stream === held) this.fail(CameraMessages.disconnected);
        }, { once: true });
      }
      const { video } = this.options;
      video.srcObject = held;
      await video.play();
      if (this.dropLate(generation, held)) return;
      if (!held.getVideoTracks().some((track) => track.readyState === 'live')) throw new Error(CameraMessages.noLiveTrack);
      this.detector.reset();
      this.lastSample = Number.NEGATIVE_INFINITY;
      this.lastVideoTime = -1;
      this.playing = true;
      this.emit('warming');
    } catch (error) {
      if (stream) stopTracks(stream);
      if (generation === this.generation) this.fail(cameraErrorMessage(error));
    }
  }

  /** A stream that arrives for a request stopped meanwhile is released at once. */
  private dropLate(generation: number, stream: CameraStream): boolean {
    if (generation === this.generation) return false;
    this.lastStop = this.clock();
    stopTracks(stream);
    return true;
  }

  private fail(message: string): void {
    this.stop();
    this.emit('error', message);
  }

  private emit(reason: CameraReason, text = ''): CameraState {
    const next: CameraState = {
      enabled: this.stream !== null,
      requested: this.requested,
      mirror: this.mirrorOn,
      reason,
      status: text || CameraStatusTexts[reason],
      error: text,
    };
    if (!sameCameraState(next, this.current)) {
      this.current = next;
      this.options.onState?.({ ...next });
    }
    return next;
  }
}

function stopTracks(stream: CameraStream): void {
  for (const track of stream.getTracks()) track.stop();
}
