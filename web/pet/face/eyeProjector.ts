import {
  CanvasTexture,
  FrontSide,
  LinearFilter,
  LinearMipmapLinearFilter,
  Matrix4,
  MeshBasicMaterial,
  SkinnedMesh,
  SRGBColorSpace,
  type Vector2,
  Vector3,
  type BufferAttribute,
  type Mesh,
  type Object3D,
} from 'three';
import { pageArtSurface, type ArtSurface } from './artCanvas';
import { renderBlinkFrames } from './blinkFrames';
import { closureAt } from './closure';
import { BlinkController, type ActiveBlink, type BlinkEvent, type BlinkReason, type BlinkSide, type EyePair } from './blinkController';
import { ART_HEIGHT, ART_WIDTH } from './eyeArt';
import { changedConfig, copyEyeConfig, startingConfig, type EyeConfig } from './eyeConfig';
import { FaceCanvas, type EyeSide } from './faceCanvas';
import { cutFaceShell, type EyeAttachment, type HeadSurface, type ProjectorPose, type ShellStats } from './faceShell';
import { SourceTriangles } from './sourceTriangles';

export const NEEDS_SKINNED_HEAD = '眼睛投影需要带蒙皮的「头」网格';
export const SHELL_NAME = 'FaceEyesProjected';
/** Events in a snapshot (the projector keeps more). */
const SNAPSHOT_EVENTS = 10;

export interface EyeProjectorOptions {
  /** The loaded model root: the frame of the configuration. */
  model: Object3D;
  /** The head mesh ("头"); it must be skinned. */
  headMesh: Mesh | null | undefined;
  /** A partial configuration laid over the defaults. */
  config?: unknown;
  /** After every change of configuration, frames or blink state. */
  onChange?: (projector: EyeProjector) => void;
  /** Uniform in [0, 1), for the random blink pauses. */
  random?: () => number;
  /** Canvases and paths for the face art (the page's own by default). */
  surface?: ArtSurface;
  /** The page's clock in seconds: a blink asked for between two updates starts when it was asked for. */
  now?: () => number;
}

export interface EyeSnapshot {
  config: EyeConfig;
  frame: EyePair<number>;
  manual: boolean;
  clock: number;
  nextBlink: number;
  stats: ShellStats;
  events: BlinkEvent[];
}

const isSkinned = (mesh: Mesh | null | undefined): mesh is SkinnedMesh =>
  (mesh as SkinnedMesh | null | undefined)?.isSkinnedMesh === true &&
  Boolean(mesh!.geometry?.getAttribute('skinIndex')) &&
  Boolean(mesh!.geometry?.getAttribute('skinWeight'));

/**
 * The face on the head: the face canvas projected from the front onto a thin shell cut from the head mesh and
 * skinned like the head, so it follows every deformation of the head and hides behind the fringe; and the
 * blinks (random, on click, frame by frame by hand).
 */
export class EyeProjector {
  config: EyeConfig;
  readonly frames: HTMLCanvasElement[];
  readonly face: FaceCanvas;
  readonly texture: CanvasTexture;
  readonly material: MeshBasicMaterial;
  readonly headMesh: SkinnedMesh;
  readonly headToModel: Matrix4;
  readonly modelToHead: Matrix4;
  readonly sourceTriangles: SourceTriangles;
  attachments: EyeAttachment[] = [];
  stats: ShellStats = { vertices: 0, triangles: 0, maxTransferError: 0 };
  projector!: ProjectorPose;
  decal: SkinnedMesh | null = null;
  private readonly blinks: BlinkController;
  private readonly onChange: (projector: EyeProjector) => void;
  private pictureChanges = 0;
  /** The closures of the two eyes the face canvas shows, once composed. */
  private composed: [number, number] | null = null;

  constructor(options: EyeProjectorOptions) {
    const head = options.headMesh;
    if (!isSkinned(head)) throw new Error(NEEDS_SKINNED_HEAD);
    this.headMesh = head;
    this.onChange = options.onChange ?? (() => {});
    const { config, problem } = startingConfig(options.config);
    if (problem) console.warn(`[eyes] ${problem}; the default configuration is used`);
    this.config = config;

    const surface = options.surface ?? pageArtSurface();
    this.frames = renderBlinkFrames(surface);
    this.face = new FaceCanvas(surface, this.frames);
    this.texture = new CanvasTexture(this.face.canvas);
    this.texture.colorSpace = SRGBColorSpace;
    this.texture.generateMipmaps = true;
    this.texture.minFilter = LinearMipmapLinearFilter;
    this.texture.magFilter = LinearFilter;
    this.texture.anisotropy = 4;
    this.material = new MeshBasicMaterial({
      map: this.texture,
      transparent: true,
      alphaTest: 0.015,
      depthTest: true,
      depthWrite: false,
      side: FrontSide,
      toneMapped: false,
      polygonOffset: true,
      polygonOffsetFactor: -1,
      polygonOffsetUnits: -1,
    });

    this.blinks = new BlinkController({
      timing: () => this.config,
      draw: () => this.draw(),
      changed: () => this.onChange(this),
      random: options.random,
      now: options.now,
    });

    options.model.updateMatrixWorld(true);
    this.headToModel = new Matrix4().copy(options.model.matrixWorld).invert().multiply(head.matrixWorld);
    this.modelToHead = this.headToModel.clone().invert();
    this.sourceTriangles = this.makeTriangles();

    this.rebuild();
    this.draw();
    this.schedule();
  }

  // ── blink state (kept by the blink controller) ──

  get clock(): number {
    return this.blinks.clock;
  }
  get active(): EyePair<ActiveBlink | null> {
    return this.blinks.active;
  }
  get frame(): EyePair<number> {
    return this.blinks.frame;
  }
  get manual(): boolean {
    return this.blinks.manual;
  }
  get events(): BlinkEvent[] {
    return this.blinks.events;
  }
  get nextBlink(): number {
    return this.blinks.nextBlink;
  }
  get randomEnabled(): boolean {
    return this.blinks.randomEnabled;
  }
  set randomEnabled(enabled: boolean) {
    this.blinks.randomEnabled = enabled;
  }
  /** True while a blink plays: the face's picture changes with each of its frames. */
  get blinking(): boolean {
    return this.blinks.blinking;
  }
  get secondsToNextBlink(): number {
    return this.blinks.secondsToNextBlink;
  }
  /** Changes whenever the face's picture does (each frame of a blink, a frame set by hand, a new shell). */
  get pictureVersion(): number {
    return this.pictureChanges;
  }
  /** The face canvas (1338 × 621) the shell shows. */
  get canvas(): HTMLCanvasElement {
    return this.face.canvas;
  }

  /**
   * Validates and applies a partial configuration (with the aspect lock); cuts the shell anew when the
   * change names a field of the projection. Throws with the user's message, keeping everything as it was.
   */
  setConfig(change: unknown): void {
    const { config, geometric } = changedConfig(this.config, change);
    if (geometric) this.rebuild(config);
    else {
      this.config = config;
      this.onChange(this);
    }
  }

  blink(side: BlinkSide = 'both', reason: BlinkReason = 'click'): void {
    this.blinks.blink(side, reason);
  }

  setFrame(side: BlinkSide, index: number): void {
    this.blinks.setFrame(side, index);
  }

  resume(): void {
    this.blinks.resume();
  }

  update(seconds: number): void {
    this.blinks.update(seconds);
  }

  schedule(): void {
    this.blinks.schedule();
  }

  /**
   * Recomposes the face canvas from the two shown frames and marks it for upload, unless it shows their pictures
   * already: frames of equal closure are the same picture (the shut frames 4 and 5, the open 12 and 0), and each
   * upload and each frame drawn for it costs the same whether or not a pixel changed.
   */
  draw(): void {
    const closures: [number, number] = [closureAt(this.frame.left), closureAt(this.frame.right)];
    if (this.composed?.[0] === closures[0] && this.composed[1] === closures[1]) return;
    this.composed = closures;
    this.face.compose(this.frame.left, this.frame.right);
    this.texture.needsUpdate = true;
    this.pictureChanges++;
  }

  sideAt(uv: Vector2 | { x: number; y: number } | null | undefined): EyeSide | null {
    return this.face.sideAt(uv);
  }

  /** Every triangle of the head geometry, in bind pose. */
  makeTriangles(): SourceTriangles {
    return new SourceTriangles(this.headMesh.geometry);
  }

  /**
   * Cuts the shell for `config` (the current one by default), replaces the previous shell in the scene and
   * stores the configuration with it.
   */
  rebuild(config: EyeConfig = this.config): void {
    const surface: HeadSurface = {
      geometry: this.headMesh.geometry,
      triangles: this.sourceTriangles,
      headToModel: this.headToModel,
      modelToHead: this.modelToHead,
    };
    const cut = cutFaceShell(surface, config);
    const head = this.headMesh;
    const shell = new SkinnedMesh(cut.geometry, this.material);
    shell.name = SHELL_NAME;
    shell.userData.eyeDecal = true;
    shell.renderOrder = 1;
    shell.frustumCulled = false;
    shell.position.copy(head.position);
    shell.quaternion.copy(head.quaternion);
    shell.scale.copy(head.scale);
    shell.bindMode = head.bindMode;
    shell.bind(head.skeleton, head.bindMatrix);
    head.parent?.add(shell);
    if (this.decal) {
      this.decal.removeFromParent();
      this.decal.geometry.dispose();
    }
    this.decal = shell;
    this.config = copyEyeConfig(config);
    this.attachments = cut.attachments;
    this.stats = cut.stats;
    this.projector = cut.projector;
    this.pictureChanges++;
    this.onChange(this);
  }

  /** World position of art point (x, y) on the posed shell, or null where the shell does not show it. */
  pointAtPixel(x: number, y: number): Vector3 | null {
    const decal = this.decal;
    if (!decal || !Number.isFinite(x) || !Number.isFinite(y)) return null;
    const uv = decal.geometry.getAttribute('uv') as BufferAttribute;
    const u = x / ART_WIDTH;
    const v = 1 - y / ART_HEIGHT;
    const bary: [number, number, number] = [0, 0, 0];
    for (let i = 0; i + 2 < uv.count; i += 3) {
      if (!uvTriangleContains(uv, i, u, v, bary)) continue;
      const point = new Vector3();
      const corner = new Vector3();
      for (let k = 0; k < 3; k++) point.addScaledVector(decal.getVertexPosition(i + k, corner), bary[k]!);
      return point.applyMatrix4(decal.matrixWorld);
    }
    return null;
  }

  /** Largest world distance between a posed shell vertex and its posed head point (a diagnostic). */
  attachmentError(): number {
    const decal = this.decal;
    if (!decal) return 0;
    const head = this.headMesh;
    const shellPoint = new Vector3();
    const headPoint = new Vector3();
    const corner = new Vector3();
    let largest = 0;
    for (const { index, triangle, bary } of this.attachments) {
      decal.getVertexPosition(index, shellPoint).applyMatrix4(decal.matrixWorld);
      headPoint.set(0, 0, 0);
      for (let k = 0; k < 3; k++) headPoint.addScaledVector(head.getVertexPosition(triangle[k]!, corner), bary[k]!);
      headPoint.applyMatrix4(head.matrixWorld);
      largest = Math.max(largest, shellPoint.distanceTo(headPoint));
    }
    return largest;
  }

  snapshot(): EyeSnapshot {
    return {
      config: copyEyeConfig(this.config),
      frame: { ...this.frame },
      manual: this.manual,
      clock: this.clock,
      nextBlink: this.nextBlink,
      stats: { ...this.stats },
      events: this.events.slice(-SNAPSHOT_EVENTS).map((event) => ({ ...event })),
    };
  }

  /** Takes the shell out of the scene and releases its geometry, the material and the texture. */
  dispose(): void {
    if (this.decal) {
      this.decal.removeFromParent();
      this.decal.geometry.dispose();
      this.decal = null;
    }
    this.material.dispose();
    this.texture.dispose();
  }
}

/**
 * Whether the triangle of texture coordinates starting at vertex i contains (u, v); leaves the point's
 * barycentric coordinates in `bary`.
 */
function uvTriangleContains(uv: BufferAttribute, i: number, u: number, v: number, bary: [number, number, number]): boolean {
  const [ax, ay, bx, by, cx, cy] = [uv.getX(i), uv.getY(i), uv.getX(i + 1), uv.getY(i + 1), uv.getX(i + 2), uv.getY(i + 2)];
  const area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  if (area === 0) return false;
  const wb = ((u - ax) * (cy - ay) - (cx - ax) * (v - ay)) / area;
  const wc = ((bx - ax) * (v - ay) - (u - ax) * (by - ay)) / area;
  const wa = 1 - wb - wc;
  const slack = -1e-9;
  if (wa < slack || wb < slack || wc < slack) return false;
  bary[0] = wa;
  bary[1] = wb;
  bary[2] = wc;
  return true;
}
