/**
 * What the character wears, part by part: colours and details laid out in model coordinates (x to the
 * character's left, y up, in the bind pose) on the Front and Back faces of each part. Each part is first
 * covered in its own colour, so every side of it is painted; details go on top.
 */
import type { GarmentObject } from '../../web/pet/garments/garmentCatalogue';
import { PartFace, shapes, type FacePoint, type PartBox } from './drawingKit';

export const Palette = Object.freeze({
  skin: '#efc2a4',
  hair: '#3a3030',
  top: '#1c1c1c',
  collar: '#f4f1ea',
  necklace: '#9a9a9a',
  pendant: '#f2a98a',
  pendantEdge: '#b86f55',
  coat: '#d6c3a9',
  coatShade: '#c3ad8e',
  coatSeam: '#7d6a55',
  pocket: '#5a4a3b',
  badge: '#d9d9d6',
  badgeEdge: '#8f8f8a',
  emblem: '#fbfaf6',
  gold: '#d4a53c',
  trousers: '#6c7380',
  boots: '#3d3d3d',
  bootCollar: '#4d4a48',
  sole: '#585050',
  lace: '#d2c9b8',
  clip: '#e3a948',
});

function part(parts: readonly PartBox[], name: string): PartBox {
  const found = parts.find((entry) => entry.name === name);
  if (!found) throw new Error(`no part ${name}`);
  return found;
}

/** The same drawings on the Front and the Back face (each face paints its own half of the part). */
function frontAndBack(box: PartBox, paint: (face: PartFace) => void): [PartFace, PartFace] {
  const front = new PartFace(box, 'Front');
  const back = new PartFace(box, 'Back');
  paint(front);
  paint(back);
  return [front, back];
}

function mirrorX(points: readonly FacePoint[]): FacePoint[] {
  return points.map(([x, y]) => [-x, y] as const).reverse();
}

/** The black top: a white crew-neck trim, a grey chain and a small peach pendant on the chest. */
function top(box: PartBox): GarmentObject[] {
  const [front, back] = frontAndBack(box, (face) => face.cover(Palette.top));
  front.draw(
    shapes.polygon(
      [
        [-0.14, 1.24],
        [-0.1, 1.185],
        [0, 1.158],
        [0.1, 1.185],
        [0.14, 1.24],
        [0.09, 1.24],
        [0.06, 1.205],
        [0, 1.19],
        [-0.06, 1.205],
        [-0.09, 1.24],
      ],
      [0, 1, 1, 1, 0, 0, 1, 1, 1, 0],
    ),
    { fill: Palette.collar },
  );
  front.draw(
    shapes.line([
      [-0.105, 1.19],
      [-0.07, 1.1],
      [0, 1.055],
      [0.07, 1.1],
      [0.105, 1.19],
    ]),
    { stroke: Palette.necklace, width: 0.006 },
  );
  front.draw(
    shapes.polygon(
      [
        [0, 1.056],
        [0.02, 1.03],
        [0, 1.0],
        [-0.02, 1.03],
      ],
      [0.3, 1, 0.9, 1],
    ),
    { fill: Palette.pendant, stroke: Palette.pendantEdge, width: 0.004 },
  );
  return [...front.objects, ...back.objects];
}

const BOOT_X = 0.15;

/**
 * One boot's laces: two crossings and a bow at the top. They stay above the instep, which the Front face
 * would otherwise paint too (it lies over the same spot of the drawing).
 */
function laces(face: PartFace, x: number): void {
  const style = { stroke: Palette.lace, width: 0.008 };
  for (const y of [0.198, 0.236]) {
    face.draw(shapes.line([[x - 0.03, y - 0.016], [x + 0.03, y + 0.016]], 0), style);
    face.draw(shapes.line([[x + 0.03, y - 0.016], [x - 0.03, y + 0.016]], 0), style);
  }
  const knot: FacePoint = [x, 0.258];
  face.draw(shapes.ellipse(x - 0.022, 0.264, 0.021, 0.01, 0.35), { stroke: Palette.lace, width: 0.007 });
  face.draw(shapes.ellipse(x + 0.022, 0.264, 0.021, 0.01, -0.35), { stroke: Palette.lace, width: 0.007 });
  face.draw(shapes.line([knot, [x - 0.014, 0.232], [x - 0.022, 0.214]]), style);
  face.draw(shapes.line([knot, [x + 0.012, 0.234], [x + 0.02, 0.216]]), style);
  face.draw(shapes.ellipse(knot[0], knot[1], 0.008, 0.0075), { fill: Palette.lace });
}

/** Dark grey laced boots with a padded collar and a brownish grey sole. */
function boots(box: PartBox): GarmentObject[] {
  const [front, back] = frontAndBack(box, (face) => {
    face.cover(Palette.boots);
    face.draw(face.band(0.272, 1), { fill: Palette.bootCollar });
    face.draw(face.band(-1, 0.034), { fill: Palette.sole });
  });
  laces(front, BOOT_X);
  laces(front, -BOOT_X);
  // A pull tab at the back of each collar.
  for (const x of [BOOT_X, -BOOT_X]) back.draw(shapes.rect(x - 0.018, 0.25, x + 0.018, 0.31), { fill: Palette.sole });
  return [...front.objects, ...back.objects];
}

/** The arm's direction in the bind pose (40° below horizontal) and its perpendicular, for the left arm. */
const ARM_ALONG: FacePoint = [Math.cos((40 * Math.PI) / 180), -Math.sin((40 * Math.PI) / 180)];
const ARM_ACROSS: FacePoint = [Math.sin((40 * Math.PI) / 180), Math.cos((40 * Math.PI) / 180)];
const SHOULDER: FacePoint = [0.255, 1.15];

/** A point of the left sleeve: `along` the arm from the shoulder joint, `across` it (up and out positive). */
function onSleeve(along: number, across: number): FacePoint {
  return [SHOULDER[0] + ARM_ALONG[0] * along + ARM_ACROSS[0] * across, SHOULDER[1] + ARM_ALONG[1] * along + ARM_ACROSS[1] * across];
}

/** The turned-up cuff of each sleeve, a shade darker, with a seam where it folds. */
function cuffs(face: PartFace): void {
  const band: FacePoint[] = [onSleeve(0.345, 0.16), onSleeve(0.45, 0.16), onSleeve(0.45, -0.16), onSleeve(0.345, -0.16)];
  for (const points of [band, mirrorX(band)]) face.draw(shapes.polygon(points), { fill: Palette.coatShade });
  const seam: FacePoint[] = [onSleeve(0.35, 0.16), onSleeve(0.35, -0.16)];
  for (const points of [seam, mirrorX(seam)]) face.draw(shapes.line(points, 0), { stroke: Palette.coatSeam, width: 0.005 });
}

/** A stitched line following the hem round the coat. */
function hemLine(face: PartFace): void {
  face.draw(
    shapes.line([
      [-0.5, 0.33],
      [-0.35, 0.305],
      [-0.18, 0.295],
      [0, 0.292],
      [0.18, 0.295],
      [0.35, 0.305],
      [0.5, 0.33],
    ]),
    { stroke: Palette.coatSeam, width: 0.007 },
  );
}

/** The long beige coat: flap pockets, a name badge, an emblem, turned-up cuffs, a stitched hem; a half belt at the back. */
function coat(box: PartBox): GarmentObject[] {
  const [front, back] = frontAndBack(box, (face) => {
    face.cover(Palette.coat);
    cuffs(face);
    hemLine(face);
  });
  // Flap pockets on the front panels, kept off the coat's sides, where the Front face's paint stretches.
  for (const side of [1, -1]) {
    const at = (x: number, y: number): FacePoint => [side * x, y];
    front.draw(shapes.polygon([at(0.25, 0.465), at(0.335, 0.465), at(0.335, 0.37), at(0.25, 0.37)]), { fill: Palette.coatShade, stroke: Palette.pocket, width: 0.005 });
    front.draw(shapes.polygon([at(0.245, 0.47), at(0.34, 0.47), at(0.34, 0.452), at(0.245, 0.452)]), { fill: Palette.pocket });
  }
  // A light grey name badge on the right chest, an emblem on the left.
  front.draw(shapes.rect(-0.275, 0.845, -0.19, 0.885), { fill: Palette.badge, stroke: Palette.badgeEdge, width: 0.004 });
  front.draw(shapes.line([[-0.262, 0.865], [-0.205, 0.865]], 0), { stroke: Palette.badgeEdge, width: 0.006 });
  front.draw(
    shapes.polygon(
      [
        [0.2, 0.905],
        [0.26, 0.905],
        [0.26, 0.87],
        [0.23, 0.84],
        [0.2, 0.87],
      ],
      [0, 0, 0.6, 0, 0.6],
    ),
    { fill: Palette.emblem, stroke: Palette.gold, width: 0.005 },
  );
  front.draw(star(0.23, 0.877, 0.017, 0.007), { fill: Palette.gold });
  // At the back: a seam down the middle opening into a vent, and a half belt with two buttons.
  back.draw(shapes.line([[0, 1.05], [0, 0.52]], 0), { stroke: Palette.coatSeam, width: 0.006 });
  back.draw(shapes.line([[0, 0.52], [0.012, 0.25]], 0), { stroke: Palette.coatSeam, width: 0.008 });
  back.draw(shapes.rect(-0.2, 0.73, 0.2, 0.79), { fill: Palette.coatShade, stroke: Palette.coatSeam, width: 0.005 });
  for (const x of [-0.17, 0.17]) back.draw(shapes.ellipse(x, 0.76, 0.014, 0.014), { fill: Palette.pocket });
  return [...front.objects, ...back.objects];
}

/** A five-pointed star. */
function star(cx: number, cy: number, outer: number, inner: number) {
  const points: FacePoint[] = [];
  for (let i = 0; i < 10; i++) {
    const angle = Math.PI / 2 + (i * Math.PI) / 5;
    const radius = i % 2 === 0 ? outer : inner;
    points.push([cx + radius * Math.cos(angle), cy + radius * Math.sin(angle)]);
  }
  return shapes.polygon(points);
}

function plain(box: PartBox, colour: string): GarmentObject[] {
  const [front, back] = frontAndBack(box, (face) => face.cover(colour));
  return [...front.objects, ...back.objects];
}

export function dressCharacter(parts: readonly PartBox[]): GarmentObject[] {
  return [
    ...top(part(parts, '内搭短袖')),
    ...boots(part(parts, '右靴')),
    ...plain(part(parts, '头'), Palette.skin),
    ...plain(part(parts, '头发'), Palette.hair),
    ...plain(part(parts, '立方体001'), Palette.clip),
    ...plain(part(parts, '身体'), Palette.skin),
    ...coat(part(parts, '长外套')),
    ...plain(part(parts, '长裤'), Palette.trousers),
  ];
}
