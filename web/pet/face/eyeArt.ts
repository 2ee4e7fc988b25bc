/**
 * The face is a flat picture painted from six vector shapes: one eye (the right one of the picture) with its
 * brow, the lid band in its open and closed shapes, and the mouth. The left eye is the right one mirrored.
 * Shapes are SVG path data in art units (x to the right, y downwards), drawn with the non-zero fill rule.
 */

/** The art frame, in art units. */
export const ART_WIDTH = 446;
export const ART_HEIGHT = 207;
/** Every raster of the art is drawn at this many pixels per art unit. */
export const PIXELS_PER_UNIT = 3;

export interface EyeShape {
  readonly path: string;
  readonly fill: string;
  readonly stroke: string | null;
  /** Art units. */
  readonly strokeWidth: number;
}

export type EyeShapeKey = 'open' | 'closed' | 'brow' | 'iris' | 'pupil' | 'mouth';

const LID = { fill: '#564444', stroke: '#000', strokeWidth: 5 } as const;

export const EyeArt: Readonly<Record<EyeShapeKey, EyeShape>> = Object.freeze({
  /** Upper lid band, eye open: the lid that is drawn. */
  open: {
    path: 'M313.729 54.936C289.103 62.3237 279.729 78.436 279.229 80.936C277.062 82.6027 279.429 83.436 306.229 73.436C339.729 60.936 377.229 66.436 390.229 70.936C403.229 75.436 407.229 88.436 416.229 98.936C425.229 109.436 442.729 94.936 442.729 90.936C442.729 86.936 438.729 86.936 434.729 85.936C430.729 84.936 433.729 82.936 414.229 59.436C394.729 35.936 338.729 47.436 313.729 54.936Z',
    ...LID,
  },
  /** Upper lid band, eye shut: only the target of the lid's interpolation, never drawn by itself. */
  closed: {
    path: 'M313.729 102.517C289.103 109.905 279.729 126.017 279.229 128.517C277.062 130.184 279.429 131.017 306.229 121.017C339.729 108.517 377.229 114.017 390.229 118.517C403.229 123.017 410.183 131.355 422.615 137.413C435.047 143.471 445.342 123.21 443.752 119.539C442.162 115.869 438.492 117.459 434.424 118.131C430.356 118.803 432.314 115.775 405.08 101.962C377.846 88.1487 338.729 95.0168 313.729 102.517Z',
    ...LID,
  },
  brow: {
    path: 'M289.229 30.936C277.229 35.336 282.229 27.7694 286.229 23.436C294.537 14.436 316.729 2.93605 325.729 0.436047C334.729 -2.06395 370.229 6.93605 375.729 8.43605C381.229 9.93605 386.729 14.436 373.729 14.436C360.576 14.436 304.229 25.436 289.229 30.936Z',
    fill: '#000',
    stroke: null,
    strokeWidth: 0,
  },
  iris: {
    path: 'M309.729 147.936C297.729 142.436 289.229 113.436 300.229 73.936C307.729 45.936 383.729 53.936 390.729 72.436C397.729 90.936 392.229 133.936 370.729 145.936C349.229 157.936 321.729 153.436 309.729 147.936Z',
    fill: '#F2AC29',
    stroke: '#CC7A3B',
    strokeWidth: 6,
  },
  /** The pale highlight inside the iris. */
  pupil: {
    path: 'M343.645 84.5574C351.875 85.3066 358.379 93.674 357.449 103.888C356.519 114.103 348.612 121.158 340.381 120.409C332.151 119.66 325.647 111.293 326.577 101.078C327.507 90.864 335.414 83.8082 343.645 84.5574Z',
    fill: '#E5DCDC',
    stroke: '#A27B7B',
    strokeWidth: 5,
  },
  mouth: {
    path: 'M238.114 202.031C237.448 203.531 235.614 206.431 233.614 206.031C230.781 203.031 224.614 200.531 222.614 200.531C220.614 200.531 213.114 205.031 211.614 206.031C210.114 207.031 207.781 203.531 207.114 202.031C209.948 198.031 217.014 193.531 222.614 193.531C228.214 193.531 235.281 198.031 238.114 202.031Z',
    fill: '#000',
    stroke: null,
    strokeWidth: 0,
  },
});

/** A number in path data: optional minus sign, digits, optional decimal point and digits. */
const PATH_NUMBER = /-?\d*\.?\d+/g;

export function pathNumbers(path: string): number[] {
  return (path.match(PATH_NUMBER) ?? []).map(Number);
}

const OPEN_LID = pathNumbers(EyeArt.open.path);
const CLOSED_LID = pathNumbers(EyeArt.closed.path);

/**
 * The lid band at closure c (0 open, 1 shut): the open lid's path with its j-th number replaced by
 * open_j + (closed_j − open_j) × c. Both lids have the same commands, so the shape morphs point by point.
 */
export function lidPath(closure: number): string {
  let j = 0;
  return EyeArt.open.path.replace(PATH_NUMBER, () => {
    const value = OPEN_LID[j]! + (CLOSED_LID[j]! - OPEN_LID[j]!) * closure;
    j += 1;
    return String(value);
  });
}
