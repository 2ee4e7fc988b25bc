/**
 * The garment catalogue ("clothes.json"): flat vector drawings made in a 2D editor, each on one of six
 * projection faces of one part of the model. This module knows the file's shape, refuses what cannot be
 * painted and groups the drawings by the part they belong to. Pure data, no drawing.
 */

export const GARMENT_FORMAT = 'garment-vector-project';
export const GARMENT_VERSIONS: readonly number[] = [1, 2, 3, 4];
export const MAX_GARMENT_OBJECTS = 500;
export const MAX_GARMENT_POINTS = 2000;
export const ALL_TARGET = 'all';

/** The six faces, in painting order. */
export const GARMENT_SIDES = ['Front', 'Back', 'Left', 'Right', 'Top', 'Bottom'] as const;
export type GarmentSide = (typeof GARMENT_SIDES)[number];

export const GarmentMessages = Object.freeze({
  notAProject: '不是可用的衣服矢量项目',
  otherModel: '项目使用了另一款 GLB；请在编辑器里选择本桌宠的内置长外套',
  invalidShapes: '矢量图形数据无效',
  missingPart: '桌宠模型里找不到图形所属的部件：',
  tooManyLayers: '同一部件的衣服图层过多：',
  noCanvas: '衣服画布创建失败',
});

export interface EditorVector {
  x: number;
  y: number;
}

/** An anchor with its Bézier handles, the handles relative to the anchor. */
export interface GarmentPoint extends EditorVector {
  in?: EditorVector;
  out?: EditorVector;
}

/** One drawing, in editor units of the 1000 × 1000 drawing area (y downwards). */
export interface GarmentObject {
  id?: string;
  type?: string;
  projectionSide: GarmentSide;
  projectionTarget?: string;
  projectionTargetName?: string;
  points: GarmentPoint[];
  closed?: boolean;
  position?: EditorVector;
  scale?: EditorVector;
  /** Degrees, clockwise on the drawing area. */
  rotation?: number;
  /** The pivot of rotation and scale (version 3 and later). */
  center?: EditorVector;
  fill: string;
  fillEnabled?: boolean;
  stroke: string;
  strokeEnabled?: boolean;
  strokeWidth?: number;
  /** SVG path data; drawn instead of the outline built from `points` when present. */
  path?: string;
}

export interface GarmentModelRecord {
  name?: string;
  target?: string;
  targetName?: string;
  /** The model file as base64 text; must then be the running model's. */
  glb?: string;
}

export interface GarmentCatalogue {
  format: typeof GARMENT_FORMAT;
  version: number;
  projection?: Record<string, unknown>;
  model?: GarmentModelRecord;
  objects: GarmentObject[];
}

/** The drawings of one target, in catalogue order. */
export interface GarmentGroup {
  target: string;
  targetName: string | undefined;
  objects: GarmentObject[];
}

const COLOUR = /^#[0-9a-fA-F]{6}$/;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isVector(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && typeof (value as EditorVector).x === 'number' && typeof (value as EditorVector).y === 'number';
}

/** An anchor the painter can read: numbers for its place, handles absent or numbers too. */
function isPoint(value: unknown): boolean {
  return isVector(value) && (value['in'] === undefined || isVector(value['in'])) && (value['out'] === undefined || isVector(value['out']));
}

function isDrawable(object: unknown): boolean {
  if (!isRecord(object)) return false;
  const { projectionSide, points, fill, stroke } = object;
  return (
    GARMENT_SIDES.includes(projectionSide as GarmentSide) &&
    Array.isArray(points) &&
    points.length <= MAX_GARMENT_POINTS &&
    points.every(isPoint) &&
    typeof fill === 'string' &&
    COLOUR.test(fill) &&
    typeof stroke === 'string' &&
    COLOUR.test(stroke)
  );
}

/**
 * Refuses, in this order, what is not a catalogue, one made for another model, and one whose drawings cannot
 * be read; returns the catalogue typed otherwise.
 */
export function checkCatalogue(value: unknown, modelText: string): GarmentCatalogue {
  if (
    !isRecord(value) ||
    value['format'] !== GARMENT_FORMAT ||
    !GARMENT_VERSIONS.includes(value['version'] as number) ||
    !Array.isArray(value['objects']) ||
    value['objects'].length > MAX_GARMENT_OBJECTS
  ) {
    throw new Error(GarmentMessages.notAProject);
  }
  const model = value['model'];
  if (isRecord(model) && model['glb'] !== undefined && model['glb'] !== modelText) {
    throw new Error(GarmentMessages.otherModel);
  }
  const objects = value['objects'] as unknown[];
  if (!objects.every(isDrawable)) throw new Error(GarmentMessages.invalidShapes);
  return value as unknown as GarmentCatalogue;
}

function text(value: unknown): string | undefined {
  return value === undefined || value === null ? undefined : String(value);
}

/**
 * Groups the drawings by target (their own, else the model's default, else "all") in order of first
 * appearance, each group named after its first drawing; the "all" group goes first so every part's own
 * drawings paint over it.
 */
export function groupObjects(catalogue: GarmentCatalogue): GarmentGroup[] {
  const model = isRecord(catalogue.model) ? catalogue.model : {};
  const groups = new Map<string, GarmentGroup>();
  for (const object of catalogue.objects) {
    const target = text(object.projectionTarget) ?? text(model.target) ?? ALL_TARGET;
    let group = groups.get(target);
    if (!group) {
      group = { target, targetName: text(object.projectionTargetName) ?? text(model.targetName), objects: [] };
      groups.set(target, group);
    }
    group.objects.push(object);
  }
  const ordered = [...groups.values()];
  const all = ordered.findIndex((group) => group.target === ALL_TARGET);
  if (all > 0) ordered.unshift(...ordered.splice(all, 1));
  return ordered;
}
