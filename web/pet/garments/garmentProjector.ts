/**
 * The garment projector: paints a catalogue's drawings into face canvases, one set per target part, and
 * projects them onto the meshes through patched shaders. A catalogue that is refused, or fails half way,
 * leaves the garments in place and releases what it made; a successful one replaces all earlier garments.
 */
import { Box3, Vector3, type Material, type Mesh, type Object3D, type Texture } from 'three';
import { checkCatalogue, GARMENT_SIDES, GarmentMessages, groupObjects, type GarmentCatalogue, type GarmentGroup, type GarmentSide } from './garmentCatalogue';
import { FACE_PIXELS } from './garmentFaces';
import { paintFace, type PaintContext, type PathFactory } from './facePainter';
import { faceContent } from './solidFace';
import { checkLayerCounts, layersWithin, resolveMeshes, WEBGL2_TEXTURE_UNITS } from './meshResolution';
import { addRestAttributes, REST_POSITION } from './restAttributes';
import { patchGarmentMaterial, type GarmentShaderThree, type ProjectedLayer } from './garmentShader';

/** The three.js classes the projector builds with. */
export type GarmentThree = GarmentShaderThree &
  Pick<typeof import('three'), 'CanvasTexture' | 'DataTexture' | 'SRGBColorSpace' | 'LinearFilter' | 'RGBAFormat'>;

export interface FaceCanvas {
  width: number;
  height: number;
  getContext(kind: '2d', options?: { willReadFrequently?: boolean }): unknown;
}

/**
 * One face of a layer. Faces without drawings share one transparent 1 × 1 texture, faces of one colour have a
 * 1 × 1 texture of it; neither has a canvas.
 */
export interface GarmentSurface {
  readonly canvas: FaceCanvas | null;
  readonly context: PaintContext<unknown> | null;
  readonly texture: Texture;
}

export interface GarmentLayer extends ProjectedLayer {
  readonly target: string;
  readonly targetName: string | undefined;
  readonly surfaces: Readonly<Record<GarmentSide, GarmentSurface>>;
}

export interface GarmentAssignment {
  readonly mesh: Mesh;
  readonly name: string;
  readonly targets: string[];
}

export interface GarmentApplication {
  /** Names of the meshes now painted. */
  meshes: string[];
  /** Objects in the catalogue, drawn or not. */
  objects: number;
}

export interface GarmentProjectorOptions {
  createCanvas?: (size: number) => FaceCanvas;
  createPath?: PathFactory<unknown>;
  /**
   * Faces that no drawing touches, or that one opaque colour fills, get a 1 × 1 texture instead of a canvas
   * and a texture of their own (the picture is the same; a full face costs 4 MiB twice over). Off only to
   * measure.
   */
  compactFaces?: boolean;
  /** Told after every change of what the model wears (a catalogue applied, the garments cleared). */
  changed?: () => void;
  /** The GPU's fragment texture units (MAX_TEXTURE_IMAGE_UNITS): they bound the layers one mesh can wear. */
  textureUnits?: number;
}

const defaultOptions: Required<GarmentProjectorOptions> = {
  createCanvas: (size) => Object.assign(document.createElement('canvas'), { width: size, height: size }),
  createPath: (data) => new Path2D(data),
  compactFaces: true,
  changed: () => undefined,
  textureUnits: WEBGL2_TEXTURE_UNITS,
};

/** A face with a canvas and texture of its own, and how to paint it (again). */
interface PaintedFace {
  surface: GarmentSurface;
  paint(): void;
}

/** What one application made, so it can be released as a whole. */
interface Painting {
  layers: GarmentLayer[];
  painted: PaintedFace[];
  /** 1 × 1 textures by colour ("" for the transparent one), shared by every face of that colour. */
  plain: Map<string, Texture>;
}

export class GarmentProjector {
  readonly three: GarmentThree;
  readonly model: Object3D;
  readonly meshes: readonly Mesh[];
  readonly modelText: string;
  /** Each mesh's material as it was when the projector was made. */
  readonly base = new Map<Mesh, Material | Material[]>();
  applied: Mesh[] = [];
  banks: GarmentLayer[] = [];
  surfaces: Readonly<Record<GarmentSide, GarmentSurface>> | null = null;
  assignments: GarmentAssignment[] = [];
  project: GarmentCatalogue | null = null;
  private painting: Painting | null = null;
  private readonly options: Required<GarmentProjectorOptions>;

  constructor(three: GarmentThree, model: Object3D, meshes: readonly Mesh[], modelText: string, options: GarmentProjectorOptions = {}) {
    this.three = three;
    this.model = model;
    this.meshes = meshes;
    this.modelText = modelText;
    this.options = { ...defaultOptions, ...options };
    for (const mesh of meshes) {
      this.base.set(mesh, mesh.material);
      addRestAttributes(mesh);
    }
  }

  apply(value: unknown): GarmentApplication {
    const catalogue = checkCatalogue(value, this.modelText);
    const plan = groupObjects(catalogue).map((group) => ({ group, meshes: resolveMeshes(group, this.meshes) }));
    checkLayerCounts(
      plan.map((step) => step.meshes),
      layersWithin(this.options.textureUnits),
    );
    const painting: Painting = { layers: [], painted: [], plain: new Map() };
    try {
      for (const { group, meshes } of plan) painting.layers.push(this.paintLayer(group, meshes, catalogue.version, painting));
    } catch (error) {
      release(painting);
      throw error;
    }

    this.clear();
    this.painting = painting;
    this.banks = painting.layers;
    this.surfaces = painting.layers[0]?.surfaces ?? null;
    const layersOf = new Map<Mesh, GarmentLayer[]>();
    plan.forEach(({ meshes }, i) => {
      for (const mesh of meshes) layersOf.set(mesh, [...(layersOf.get(mesh) ?? []), painting.layers[i]!]);
    });
    for (const [mesh, layers] of layersOf) {
      const base = this.base.get(mesh);
      mesh.material = patchGarmentMaterial(this.three, base && !Array.isArray(base) ? base.clone() : undefined, layers);
      this.applied.push(mesh);
    }
    this.assignments = [...layersOf].map(([mesh, layers]) => ({ mesh, name: mesh.name, targets: layers.map((layer) => layer.target) }));
    this.project = catalogue;
    this.options.changed();
    return { meshes: this.applied.map((mesh) => mesh.name), objects: catalogue.objects.length };
  }

  /**
   * Paints every face of the garments worn again and has its texture uploaded anew. A graphics context that was
   * lost and restored uploads textures again from their canvases, which give their pixels back after the first
   * upload: without this the garments would come back black.
   */
  repaint(): void {
    for (const face of this.painting?.painted ?? []) face.paint();
    this.options.changed();
  }

  /** Back to the plain materials; every patched material and face texture is released. */
  clear(): void {
    for (const mesh of this.applied) {
      const patched = mesh.material as Material;
      mesh.material = this.base.get(mesh)!;
      patched.dispose();
    }
    if (this.painting) release(this.painting);
    this.painting = null;
    this.applied = [];
    this.banks = [];
    this.surfaces = null;
    this.assignments = [];
    this.project = null;
    this.options.changed();
  }

  private paintLayer(group: GarmentGroup, meshes: readonly Mesh[], version: number, painting: Painting): GarmentLayer {
    const box = new Box3();
    const point = new Vector3();
    for (const mesh of meshes) {
      const rest = mesh.geometry.getAttribute(REST_POSITION);
      for (let v = 0; v < rest.count; v++) box.expandByPoint(point.fromBufferAttribute(rest, v));
    }
    const center = box.isEmpty() ? new Vector3() : box.getCenter(new Vector3());
    const size = box.isEmpty() ? new Vector3() : box.getSize(new Vector3());
    const surfaces = {} as Record<GarmentSide, GarmentSurface>;
    const textures = {} as Record<GarmentSide, Texture>;
    const blank: Partial<Record<GarmentSide, boolean>> = {};
    const layer: GarmentLayer = { target: group.target, targetName: group.targetName, surfaces, textures, blank, center, size };
    for (const side of GARMENT_SIDES) {
      const objects = group.objects.filter((object) => object.projectionSide === side);
      const content = this.options.compactFaces ? faceContent(objects) : { kind: 'painted' as const };
      if (content.kind === 'painted') surfaces[side] = this.paintedSurface(objects, version, painting);
      else surfaces[side] = { canvas: null, context: null, texture: this.plainTexture(content.kind === 'solid' ? content.colour : '', painting) };
      textures[side] = surfaces[side].texture;
      blank[side] = content.kind === 'empty';
    }
    return layer;
  }

  private paintedSurface(objects: GarmentCatalogue['objects'], version: number, painting: Painting): GarmentSurface {
    const canvas = this.options.createCanvas(FACE_PIXELS);
    const texture = new this.three.CanvasTexture(canvas as HTMLCanvasElement);
    const context = canvas.getContext('2d', { willReadFrequently: true }) as PaintContext<unknown> | null;
    const surface: GarmentSurface = { canvas, context, texture };
    const paint = () => {
      if (canvas.width !== FACE_PIXELS) canvas.width = canvas.height = FACE_PIXELS;
      paintFace(context!, objects, version, this.options.createPath);
      texture.needsUpdate = true;
      // Once the texture holds the picture nothing reads the canvas again until a lost graphics context comes
      // back (`repaint`): its 4 MiB of pixels go back to the page at once instead of staying for as long as the
      // garment is worn.
      texture.onUpdate = () => {
        texture.onUpdate = null;
        emptyCanvas(canvas);
      };
    };
    // Counted before painting, so a failure below still releases it.
    painting.painted.push({ surface, paint });
    if (!context) throw new Error(GarmentMessages.noCanvas);
    texture.colorSpace = this.three.SRGBColorSpace;
    texture.generateMipmaps = false;
    texture.minFilter = this.three.LinearFilter;
    texture.magFilter = this.three.LinearFilter;
    paint();
    return surface;
  }

  /** The 1 × 1 texture of an opaque colour ("#rrggbb"), or the transparent one (""). */
  private plainTexture(colour: string, painting: Painting): Texture {
    const shared = painting.plain.get(colour.toLowerCase());
    if (shared) return shared;
    const pixel = new Uint8Array(4);
    if (colour) pixel.set([1, 3, 5].map((at) => parseInt(colour.slice(at, at + 2), 16)).concat(255));
    const texture = new this.three.DataTexture(pixel, 1, 1, this.three.RGBAFormat);
    texture.colorSpace = this.three.SRGBColorSpace;
    texture.minFilter = this.three.LinearFilter;
    texture.magFilter = this.three.LinearFilter;
    texture.needsUpdate = true;
    painting.plain.set(colour.toLowerCase(), texture);
    return texture;
  }
}

/** A canvas of no size gives its pixels back at once instead of at the next collection. */
function emptyCanvas(canvas: FaceCanvas | null): void {
  if (canvas) canvas.width = canvas.height = 0;
}

function release(painting: Painting): void {
  for (const { surface } of painting.painted) {
    surface.texture.dispose();
    emptyCanvas(surface.canvas);
  }
  for (const texture of painting.plain.values()) texture.dispose();
}
