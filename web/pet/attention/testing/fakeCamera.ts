/** Stand-ins for the page's camera: media devices whose requests a test answers, streams, tracks, a video. */
import type { CameraDevices, CameraStream, CameraTrack, CameraVideo } from '../cameraTracker';

export class FakeTrack implements CameraTrack {
  readyState: 'live' | 'ended' = 'live';
  stopped = false;
  private readonly endListeners: (() => void)[] = [];

  constructor(readonly label = 'fake camera') {}

  stop(): void {
    // As in the browser: stopping a track does not fire its "ended" event.
    this.stopped = true;
    this.readyState = 'ended';
  }

  addEventListener(type: 'ended', listener: () => void): void {
    if (type === 'ended') this.endListeners.push(listener);
  }

  /** The device went away: the track ends on its own. */
  unplug(): void {
    this.readyState = 'ended';
    for (const listener of this.endListeners.splice(0)) listener();
  }
}

export class FakeStream implements CameraStream {
  readonly tracks: FakeTrack[];

  constructor(tracks: FakeTrack[] = [new FakeTrack()]) {
    this.tracks = tracks;
  }

  getTracks(): FakeTrack[] {
    return [...this.tracks];
  }

  getVideoTracks(): FakeTrack[] {
    return [...this.tracks];
  }
}

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

/** Media devices whose camera requests stay pending until the test answers them, in order. */
export class FakeDevices implements CameraDevices {
  readonly requests: (Deferred<CameraStream> & { constraints: unknown })[] = [];

  getUserMedia(constraints: unknown): Promise<CameraStream> {
    const request = { ...deferred<CameraStream>(), constraints };
    this.requests.push(request);
    return request.promise;
  }

  get last() {
    return this.requests[this.requests.length - 1];
  }
}

/** A DOMException-like failure with a name. */
export function namedError(name: string, message = ''): Error {
  const error = new Error(message);
  error.name = name;
  return error;
}

/** A video element: playback starts when the test says so (or at once), frames advance `currentTime`. */
export class FakeVideo implements CameraVideo {
  srcObject: unknown = null;
  readyState = 0;
  currentTime = 0;
  paused = true;
  autoStart = true;
  private pendingPlay: Deferred<void> | null = null;

  play(): Promise<void> {
    this.paused = false;
    if (this.autoStart) {
      this.readyState = 4;
      return Promise.resolve();
    }
    this.pendingPlay = deferred<void>();
    return this.pendingPlay.promise;
  }

  /** Playback of a held-back `play()` starts. */
  start(): void {
    this.readyState = 4;
    this.pendingPlay?.resolve();
  }

  pause(): void {
    this.paused = true;
  }

  /** A new frame arrives. */
  nextFrame(seconds = 1 / 30): void {
    this.currentTime += seconds;
  }
}
