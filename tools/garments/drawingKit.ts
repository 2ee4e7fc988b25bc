/**
 * Drawing on a part's projection face in model coordinates: shapes are laid out where they should land on
 * the character (x across, y up for the Front and Back faces) and turned into the editor's units and
 * anchors, as the garment editor would save them.
 */
import { editorPoint, faceSpan, GarmentFaceAxes, type Vec3 } from '../../web/pet/garments/garmentFaces';
import type { GarmentObject, GarmentPoint, GarmentSide } from '../../web/pet/garments/garmentCatalogue';
import { deterministicUuid } from './uuid';

/** A part of the model as the projector sees it: its target position, name and rest-pose box. */
export interface PartBox {
  readonly target: string;
  readonly name: string;
  readonly center: Vec3;
  readonly size: Vec3;
}

/** A point on a face, in the model's own units along the face's horizontal and vertical axes. */
export type FacePoint = readonly [number, number];

export interface Style {
  readonly fill?: string;
  readonly stroke?: string;
  readonly width?: number;
}

const NO_COLOUR = '#000000';

function round(value: number): number {
  return Math.round(value * 100) / 100;
}

/**
 * Anchors of a shape in face coordinates, each with the handles that make a smooth curve through its
 * neighbours (`smooth` 0 gives corners).
 */
export interface Outline {
  readonly anchors: readonly FacePoint[];
  readonly closed: boolean;
  /** Per anchor, or one value for all: 0 for a corner, about 1 for a round curve. */
  readonly smooth: number | readonly number[];
  readonly kind?: 'rect' | 'path';
}

/** A face of a part, with the drawings made on it so far. */
export class PartFace {
  readonly objects: GarmentObject[] = [];

  constructor(
    readonly part: PartBox,
    readonly side: GarmentSide,
  ) {}

  /** The drawing area's extent in face coordinates: horizontally across the face, vertically up it. */
  area(): { left: number; right: number; bottom: number; top: number } {
    const axes = GarmentFaceAxes[this.side];
    const span = faceSpan(this.part.size, this.side);
    const h = this.part.center[axes.horizontal];
    const v = this.part.center[axes.vertical];
    return { left: h - span / 2, right: h + span / 2, bottom: v - span / 2, top: v + span / 2 };
  }

  /** A band across the whole face between two heights, clipped to the drawing area. */
  band(bottom: number, top: number): Outline {
    const area = this.area();
    return shapes.rect(area.left, Math.max(bottom, area.bottom), area.right, Math.min(top, area.top));
  }

  /** Editor units of a face point. */
  toEditor([h, v]: FacePoint): { x: number; y: number } {
    const point = this.modelPoint(h, v);
    return editorPoint(point, this.part.center, this.part.size, this.side);
  }

  private modelPoint(h: number, v: number): Vec3 {
    const c = this.part.center;
    switch (this.side) {
      case 'Front':
      case 'Back':
        return { x: h, y: v, z: c.z };
      case 'Left':
      case 'Right':
        return { x: c.x, y: v, z: h };
      default:
        return { x: h, y: c.y, z: v };
    }
  }

  /** Draws an outline: filled when it is closed and has a fill, stroked when it has a stroke. */
  draw(outline: Outline, style: Style): this {
    const editor = outline.anchors.map((anchor) => this.toEditor(anchor));
    const count = editor.length;
    const points: GarmentPoint[] = editor.map((point, i) => {
      const smooth = typeof outline.smooth === 'number' ? outline.smooth : outline.smooth[i]!;
      const last = i === count - 1;
      const first = i === 0;
      const previous = editor[first ? (outline.closed ? count - 1 : i) : i - 1]!;
      const next = editor[last ? (outline.closed ? 0 : i) : i + 1]!;
      // Catmull–Rom tangent through the neighbours: a handle a third of it long on each side.
      const tx = ((next.x - previous.x) / 6) * smooth;
      const ty = ((next.y - previous.y) / 6) * smooth;
      return { x: round(point.x), y: round(point.y), in: { x: round(-tx), y: round(-ty) }, out: { x: round(tx), y: round(ty) } };
    });
    const xs = points.map((point) => point.x);
    const ys = points.map((point) => point.y);
    const filled = outline.closed && style.fill !== undefined;
    const stroked = style.stroke !== undefined && (style.width ?? 0) > 0;
    this.objects.push({
      id: '',
      type: outline.kind ?? 'path',
      projectionSide: this.side,
      projectionTarget: this.part.target,
      projectionTargetName: this.part.name,
      points,
      closed: outline.closed,
      position: { x: 0, y: 0 },
      scale: { x: 1, y: 1 },
      rotation: 0,
      center: { x: round((Math.min(...xs) + Math.max(...xs)) / 2), y: round((Math.min(...ys) + Math.max(...ys)) / 2) },
      fill: style.fill ?? NO_COLOUR,
      fillEnabled: filled,
      stroke: style.stroke ?? NO_COLOUR,
      strokeEnabled: stroked,
      strokeWidth: stroked ? round(this.editorWidth(style.width!)) : 0,
    });
    return this;
  }

  /** A model length across the face in editor units. */
  editorWidth(length: number): number {
    const a = this.toEditor([0, 0]);
    const b = this.toEditor([length, 0]);
    return Math.abs(b.x - a.x);
  }

  /** Paint over the whole drawing area: the part's own colour on everything this face paints. */
  cover(fill: string): this {
    const corners: FacePoint[] = [
      [0, 0],
      [1000, 0],
      [1000, 1000],
      [0, 1000],
    ];
    const points: GarmentPoint[] = corners.map(([x, y]) => ({ x, y, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } }));
    this.objects.push({
      id: '',
      type: 'rect',
      projectionSide: this.side,
      projectionTarget: this.part.target,
      projectionTargetName: this.part.name,
      points,
      closed: true,
      position: { x: 0, y: 0 },
      scale: { x: 1, y: 1 },
      rotation: 0,
      center: { x: 500, y: 500 },
      fill,
      fillEnabled: true,
      stroke: NO_COLOUR,
      strokeEnabled: false,
      strokeWidth: 0,
    });
    return this;
  }
}

/** Shapes in face coordinates. */
export const shapes = {
  rect(left: number, bottom: number, right: number, top: number): Outline {
    return { anchors: [[left, top], [right, top], [right, bottom], [left, bottom]], closed: true, smooth: 0, kind: 'rect' };
  },
  ellipse(cx: number, cy: number, rx: number, ry: number, turn = 0): Outline {
    // Enough anchors that the Catmull–Rom handles make a round curve.
    const anchors: FacePoint[] = [];
    for (let i = 0; i < 8; i++) {
      const a = (i / 8) * Math.PI * 2;
      const x = rx * Math.cos(a);
      const y = ry * Math.sin(a);
      anchors.push([cx + x * Math.cos(turn) - y * Math.sin(turn), cy + x * Math.sin(turn) + y * Math.cos(turn)]);
    }
    return { anchors, closed: true, smooth: 1.1 };
  },
  polygon(anchors: readonly FacePoint[], smooth: number | readonly number[] = 0): Outline {
    return { anchors, closed: true, smooth };
  },
  line(anchors: readonly FacePoint[], smooth = 1): Outline {
    return { anchors, closed: false, smooth };
  },
};

/** Gives every drawing an identifier of the editor's form, the same on every run. */
export function identify(objects: GarmentObject[]): GarmentObject[] {
  return objects.map((object, i) => ({ ...object, id: deterministicUuid(`${object.projectionTarget}/${object.projectionSide}/${i}`) }));
}
