/**
 * How the six faces project a part: which rest-pose axis each face looks along, and which axes run across
 * and up its drawing area. Shared by the shader patch, by tests and by the catalogue generator, which
 * draws in model coordinates and needs the editor units they land on.
 */
import type { GarmentSide } from './garmentCatalogue';

export type Axis = 'x' | 'y' | 'z';

export interface FaceAxes {
  /** The axis the face looks along and the side of the part's centre it paints. */
  readonly axis: Axis;
  readonly sign: 1 | -1;
  /** The drawing's horizontal axis (to the right) and vertical axis (upwards on the model). */
  readonly horizontal: Axis;
  readonly horizontalSign: 1 | -1;
  readonly vertical: Axis;
  readonly verticalSign: 1 | -1;
}

export const GarmentFaceAxes: Readonly<Record<GarmentSide, FaceAxes>> = Object.freeze({
  Front: { axis: 'z', sign: 1, horizontal: 'x', horizontalSign: 1, vertical: 'y', verticalSign: 1 },
  Back: { axis: 'z', sign: -1, horizontal: 'x', horizontalSign: -1, vertical: 'y', verticalSign: 1 },
  Left: { axis: 'x', sign: -1, horizontal: 'z', horizontalSign: 1, vertical: 'y', verticalSign: 1 },
  Right: { axis: 'x', sign: 1, horizontal: 'z', horizontalSign: -1, vertical: 'y', verticalSign: 1 },
  Top: { axis: 'y', sign: 1, horizontal: 'x', horizontalSign: 1, vertical: 'z', verticalSign: -1 },
  Bottom: { axis: 'y', sign: -1, horizontal: 'x', horizontalSign: 1, vertical: 'z', verticalSign: 1 },
});

/** Side of the editor's drawing area, in editor units. */
export const EDITOR_UNITS = 1000;
/** Side of a face canvas, in pixels. */
export const FACE_PIXELS = 1024;
/** Share of the drawing area the part's larger extent spans (12 % stays free on each side). */
export const PART_SPAN = 0.76;
/** The side test's tolerance: the centre plane belongs to both sides; normals must not lie in the face. */
export const SIDE_EPSILON = 0.000001;
export const MIN_EXTENT = 0.00001;

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

/** Model length that spans the whole drawing area of a face of a part with extents `size`. */
export function faceSpan(size: Vec3, side: GarmentSide): number {
  const axes = GarmentFaceAxes[side];
  return Math.max(size[axes.horizontal], size[axes.vertical], MIN_EXTENT) / PART_SPAN;
}

/** Texture coordinates (0…1, v upwards) of a rest-pose point on a face of a part. */
export function faceUv(point: Vec3, center: Vec3, size: Vec3, side: GarmentSide): { u: number; v: number } {
  const axes = GarmentFaceAxes[side];
  const span = faceSpan(size, side);
  return {
    u: 0.5 + (axes.horizontalSign * (point[axes.horizontal] - center[axes.horizontal])) / span,
    v: 0.5 + (axes.verticalSign * (point[axes.vertical] - center[axes.vertical])) / span,
  };
}

/** Whether a face paints a rest-pose point with rest normal `normal` (normalised). */
export function facePaints(point: Vec3, normal: Vec3, center: Vec3, side: GarmentSide): boolean {
  const { axis, sign } = GarmentFaceAxes[side];
  return sign * (point[axis] - center[axis]) >= -SIDE_EPSILON && Math.abs(normal[axis]) > SIDE_EPSILON;
}

/** Editor units (x right, y down) of a rest-pose point on a face. */
export function editorPoint(point: Vec3, center: Vec3, size: Vec3, side: GarmentSide): { x: number; y: number } {
  const { u, v } = faceUv(point, center, size, side);
  return { x: u * EDITOR_UNITS, y: (1 - v) * EDITOR_UNITS };
}
