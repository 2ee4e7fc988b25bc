import { BoxGeometry, Group, Mesh, MeshStandardMaterial, Texture, type Material } from 'three';
import { describe, expect, it } from 'vitest';
import { GarmentMessages, type GarmentObject } from './garmentCatalogue';
import { GarmentProjector, type GarmentProjectorOptions } from './garmentProjector';
import { garmentThree } from './garmentThree';
import { applyTransform, recordingOptions, type RecordingCanvas } from './testing/recordingCanvas';

/** The shipped model's mesh names in its traversal order, each a box of its own somewhere. */
const MESH_NAMES = ['内搭短袖', '右靴', '头', '头发', '立方体001', '身体', '长外套', '长裤'];
const MODEL_TEXT = 'Z2xURg==';

function setUp(options: GarmentProjectorOptions = {}) {
  const model = new Group();
  const meshes = MESH_NAMES.map((name, i) => {
    const mesh = new Mesh(new BoxGeometry(1, 2, 0.5), new MeshStandardMaterial({ color: 0xe6e3da }));
    mesh.name = name;
    mesh.position.set(i * 2, 1, 0);
    model.add(mesh);
    return mesh;
  });
  model.updateMatrixWorld(true);
  const base = meshes.map((mesh) => mesh.material);
  const recording = recordingOptions();
  const projector = new GarmentProjector(garmentThree, model, meshes, MODEL_TEXT, { ...recording, ...options });
  return { projector, meshes, base, canvases: recording.canvases };
}

const square = [
  { x: 100, y: 100, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: 900, y: 100, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: 900, y: 900, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
  { x: 100, y: 900, in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
];

function drawing(overrides: Partial<GarmentObject> = {}): GarmentObject {
  return {
    id: 'a',
    type: 'path',
    projectionSide: 'Front',
    projectionTarget: '3',
    projectionTargetName: '头发',
    points: square,
    closed: true,
    position: { x: 0, y: 0 },
    scale: { x: 1, y: 1 },
    rotation: 0,
    center: { x: 500, y: 500 },
    fill: '#2E2828',
    fillEnabled: true,
    stroke: '#000000',
    strokeEnabled: false,
    strokeWidth: 0,
    ...overrides,
  };
}

function catalogue(objects: unknown[], extra: Record<string, unknown> = {}) {
  return { format: 'garment-vector-project', version: 4, projection: { sides: [] }, objects, ...extra };
}

/** The one canvas painted for a face of the catalogue (recording canvases are created in face order). */
function marksOf(canvases: RecordingCanvas[]) {
  return canvases.flatMap((canvas) => canvas.context.marks);
}

function disposals(texture: Texture | Material): () => number {
  let count = 0;
  texture.addEventListener('dispose', () => (count += 1));
  return () => count;
}

describe('garment catalogue refusals', () => {
  const cases: [string, unknown, string][] = [
    ['version 5', catalogue([drawing()], { version: 5 }), GarmentMessages.notAProject],
    ['version as text', catalogue([drawing()], { version: '4' }), GarmentMessages.notAProject],
    ['501 objects', catalogue(Array.from({ length: 501 }, () => drawing())), GarmentMessages.notAProject],
    ['format "garment-vector"', catalogue([drawing()], { format: 'garment-vector' }), GarmentMessages.notAProject],
    ['objects not a list', catalogue([], { objects: { 0: drawing() } }), GarmentMessages.notAProject],
    ['not a record at all', 'clothes', GarmentMessages.notAProject],
    ['another model', catalogue([drawing()], { model: { glb: 'b3RoZXI=' } }), GarmentMessages.otherModel],
    ['another model and a bad colour: the model comes first', catalogue([drawing({ fill: 'red' })], { model: { glb: 'x' } }), GarmentMessages.otherModel],
    ['fill "#FFF"', catalogue([drawing({ fill: '#FFF' })]), GarmentMessages.invalidShapes],
    ['stroke without "#"', catalogue([drawing({ stroke: '1c1c1c' })]), GarmentMessages.invalidShapes],
    ['fill missing', catalogue([drawing({ fill: undefined })]), GarmentMessages.invalidShapes],
    ['side "Inside"', catalogue([drawing({ projectionSide: 'Inside' as never })]), GarmentMessages.invalidShapes],
    ['points not a list', catalogue([drawing({ points: 'M0 0' as never })]), GarmentMessages.invalidShapes],
    ['2,001 points', catalogue([drawing({ points: Array.from({ length: 2001 }, (_, i) => ({ x: i % 1000, y: 0 })) })]), GarmentMessages.invalidShapes],
    ['a point that is not one', catalogue([drawing({ points: [null, { x: 1, y: 1 }] as never })]), GarmentMessages.invalidShapes],
    ['a point at text coordinates', catalogue([drawing({ points: [{ x: '1', y: 1 }, { x: 2, y: 2 }] as never })]), GarmentMessages.invalidShapes],
    ['target 9 with a name no mesh carries', catalogue([drawing({ projectionTarget: '9', projectionTargetName: '帽子' })]), `${GarmentMessages.missingPart}帽子`],
    ['three layers on one mesh, on a GPU of 16 texture units', catalogue([drawing({ projectionTarget: 'all' }), drawing(), drawing({ projectionTarget: '9' })]), `${GarmentMessages.tooManyLayers}头发`],
  ];
  it.each(cases)('%s is refused', (_label, value, message) => {
    const { projector } = setUp();
    expect(() => projector.apply(value)).toThrow(new Error(message));
    expect(projector.banks).toEqual([]);
  });

  const accepted: [string, unknown][] = [
    ['fill "#B9826A"', catalogue([drawing({ fill: '#B9826A' })])],
    ['lower-case colours', catalogue([drawing({ fill: '#b9826a', stroke: '#ffffff' })])],
    ['the running model', catalogue([drawing()], { model: { glb: MODEL_TEXT } })],
    ['exactly 500 objects', catalogue(Array.from({ length: 500 }, () => drawing()))],
    ['2,000 points without handles', catalogue([drawing({ points: Array.from({ length: 2000 }, (_, i) => ({ x: i / 2, y: 500 })) })])],
    ['100,000 points in all', catalogue(Array.from({ length: 50 }, () => drawing({ points: Array.from({ length: 2000 }, (_, i) => ({ x: i / 2, y: 500 })) })))],
    ['500 objects of 2,000 points', catalogue(Array.from({ length: 500 }, () => drawing({ points: Array.from({ length: 2000 }, (_, i) => ({ x: i / 2, y: 500 })) })))],
    ['versions 1 to 3', catalogue([drawing()], { version: 1 })],
    ['no objects', catalogue([])],
  ];
  it.each(accepted)('%s is accepted', (_label, value) => {
    const { projector } = setUp();
    expect(() => projector.apply(value)).not.toThrow();
  });
});

describe('layers one mesh can wear', () => {
  /** "all", the hair by its position, then further targets that name the hair and so land on it too. */
  const layersOnTheHair = (count: number) =>
    catalogue([
      drawing({ projectionTarget: 'all' }),
      ...Array.from({ length: count - 1 }, (_, i) => drawing({ projectionTarget: i === 0 ? '3' : String(10 + i) })),
    ]);

  it.each([
    // [GPU fragment texture units, layers accepted on one mesh]
    [16, 2],
    [32, 5],
    [8, 1],
  ])('with %i texture units: %i, one more is refused', (textureUnits, layers) => {
    const { projector } = setUp({ textureUnits });
    expect(() => projector.apply(layersOnTheHair(layers))).not.toThrow();
    expect(projector.assignments.find((a) => a.name === '头发')?.targets).toHaveLength(layers);
    expect(() => projector.apply(layersOnTheHair(layers + 1))).toThrow(new Error(`${GarmentMessages.tooManyLayers}头发`));
  });
});

describe('garment targets', () => {
  const cases: [string, Partial<GarmentObject>, Record<string, unknown>, string[]][] = [
    ['"3" named "头发" paints the hair', { projectionTarget: '3', projectionTargetName: '头发' }, {}, ['头发']],
    ['"3" with a name no mesh carries paints the mesh at position 3', { projectionTarget: '3', projectionTargetName: '帽子' }, {}, ['头发']],
    ['"3" named "头" paints the head, found by name', { projectionTarget: '3', projectionTargetName: '头' }, {}, ['头']],
    ['"9" named "头" paints the head', { projectionTarget: '9', projectionTargetName: '头' }, {}, ['头']],
    ['no target takes the model\'s default', { projectionTarget: undefined, projectionTargetName: undefined }, { model: { target: '7', targetName: '长裤' } }, ['长裤']],
    ['no target and no default paints everything', { projectionTarget: undefined, projectionTargetName: undefined }, {}, MESH_NAMES],
  ];
  it.each(cases)('%s', (_label, object, extra, painted) => {
    const { projector, meshes, base } = setUp();
    const result = projector.apply(catalogue([drawing(object)], extra));
    expect(result).toEqual({ meshes: painted, objects: 1 });
    meshes.forEach((mesh, i) => {
      if (painted.includes(mesh.name)) expect(mesh.material, mesh.name).not.toBe(base[i]);
      else expect(mesh.material, mesh.name).toBe(base[i]);
    });
  });

  it('paints "all" first, under every part\'s own drawings', () => {
    const { projector } = setUp();
    projector.apply(catalogue([drawing({ projectionTarget: '3' }), drawing({ projectionTarget: 'all', fill: '#FFFFFF' })]));
    expect(projector.banks.map((layer) => layer.target)).toEqual(['all', '3']);
    const hair = projector.assignments.find((assignment) => assignment.name === '头发')!;
    expect(hair.targets).toEqual(['all', '3']);
    const head = projector.assignments.find((assignment) => assignment.name === '头')!;
    expect(head.targets).toEqual(['all']);
    // In the shader the first layer's lookups come first, so the part's own paint ends on top.
    const material = hair.mesh.material as MeshStandardMaterial;
    const shader = { uniforms: {}, vertexShader: '#include <begin_vertex>', fragmentShader: '#include <map_fragment>' };
    material.onBeforeCompile(shader as never, undefined as never);
    const fragment = shader.fragmentShader;
    expect(fragment.indexOf('garmentMap0Front, garmentUv')).toBeLessThan(fragment.indexOf('garmentMap1Front, garmentUv'));
    expect((shader.uniforms as Record<string, { value: unknown }>)['garmentMap0Front']!.value).toBe(projector.banks[0]!.surfaces.Front.texture);
    // Two layers, each with its Front face painted alone.
    expect(material.customProgramCacheKey()).toBe('garment-projection-v4-layers-2-100000-100000');
  });

  it('counts objects it does not draw', () => {
    const { projector, canvases } = setUp();
    const result = projector.apply(catalogue([drawing({ points: [square[0]!] }), drawing({ points: [] }), drawing()]));
    expect(result.objects).toBe(3);
    expect(marksOf(canvases)).toHaveLength(1);
  });
});

describe('painting a face', () => {
  it('fills the 1000-unit drawing area into the 1024-pixel canvas', () => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing()]));
    const [mark] = marksOf(canvases);
    expect(applyTransform(mark!.transform, 1000, 1000)).toEqual([1024, 1024]);
    expect(mark!.path.commands[0]).toEqual(['M', 100, 100]);
    expect(mark!).toMatchObject({ kind: 'fill', style: '#2E2828', rule: 'nonzero' });
  });

  const pivots: [string, number, [number, number]][] = [
    // A drawing turned by 10° clockwise: the point (500, 500) stays only where it is the pivot.
    ['version 2 turns about the origin', 2, [500 * Math.cos(0.1745329) - 500 * Math.sin(0.1745329), 500 * Math.sin(0.1745329) + 500 * Math.cos(0.1745329)]],
    ['version 3 turns about the centre', 3, [500, 500]],
    ['version 4 turns about the centre', 4, [500, 500]],
  ];
  it.each(pivots)('%s', (_label, version, expected) => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing({ rotation: 10, center: { x: 500, y: 500 } })], { version }));
    const [mark] = marksOf(canvases);
    const [x, y] = applyTransform(mark!.transform, 500, 500).map((pixels) => pixels / 1.024);
    expect(x).toBeCloseTo(expected[0], 3);
    expect(y).toBeCloseTo(expected[1], 3);
  });

  it('moves and scales about the pivot', () => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing({ position: { x: 10, y: -20 }, scale: { x: 2, y: 0.5 }, center: { x: 100, y: 100 } })]));
    const [mark] = marksOf(canvases);
    const place = (x: number, y: number) => applyTransform(mark!.transform, x, y).map((pixels) => pixels / 1.024);
    expect(place(100, 100)[0]).toBeCloseTo(110, 6);
    expect(place(100, 100)[1]).toBeCloseTo(80, 6);
    expect(place(200, 200)[0]).toBeCloseTo(310, 6);
    expect(place(200, 200)[1]).toBeCloseTo(130, 6);
  });

  const outlines: [string, Partial<GarmentObject>, string[]][] = [
    ['a closed outline is filled and stroked', { closed: true, strokeEnabled: true, strokeWidth: 4 }, ['fill', 'stroke']],
    ['an open path with its fill on is only stroked', { closed: false, strokeEnabled: true, strokeWidth: 4 }, ['stroke']],
    ['an open path without a stroke leaves no mark', { closed: false, strokeEnabled: false, strokeWidth: 4 }, []],
    ['a stroke of width 0 is not drawn', { closed: true, strokeEnabled: true, strokeWidth: 0 }, ['fill']],
    ['a fill that is switched off is not drawn', { closed: true, fillEnabled: false, strokeEnabled: true, strokeWidth: 2 }, ['stroke']],
  ];
  it.each(outlines)('%s', (_label, object, kinds) => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing(object)]));
    const marks = marksOf(canvases);
    expect(marks.map((mark) => mark.kind)).toEqual(kinds);
    for (const mark of marks.filter((entry) => entry.kind === 'stroke')) expect(mark).toMatchObject({ lineWidth: object.strokeWidth, lineJoin: 'round', style: '#000000' });
  });

  it('draws the SVG path text instead of the anchors when there is one', () => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing({ path: 'M0 0 L1000 1000' })]));
    expect(marksOf(canvases)[0]!.path.data).toBe('M0 0 L1000 1000');
  });

  it('paints later drawings over earlier ones, each face on its own canvas', () => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing({ fill: '#111111' }), drawing({ projectionSide: 'Back', fill: '#222222' }), drawing({ fill: '#333333' })]));
    const layer = projector.banks[0]!;
    const front = layer.surfaces.Front.canvas as RecordingCanvas;
    const back = layer.surfaces.Back.canvas as RecordingCanvas;
    expect(front.context.marks.map((mark) => mark.style)).toEqual(['#111111', '#333333']);
    expect(back.context.marks.map((mark) => mark.style)).toEqual(['#222222']);
    expect(canvases).toHaveLength(2);
  });
});

describe('face textures', () => {
  it('keeps a painted canvas until its texture has been uploaded, then empties it', () => {
    const { projector } = setUp();
    projector.apply(catalogue([drawing()]));
    const { canvas, texture } = projector.banks[0]!.surfaces.Front;
    expect(canvas!.width).toBe(1024);
    // What the renderer calls once it has copied the canvas into the texture.
    texture.onUpdate!(texture);
    expect([canvas!.width, canvas!.height, texture.onUpdate]).toEqual([0, 0, null]);
  });

  it('paints an emptied canvas again for a graphics context that lost its textures, and empties it after that upload too', () => {
    const { projector } = setUp();
    projector.apply(catalogue([drawing(), drawing({ id: 'b', projectionSide: 'Back', fill: '#222222' })]));
    const faces = [projector.banks[0]!.surfaces.Front, projector.banks[0]!.surfaces.Back];
    for (const { texture } of faces) texture.onUpdate!(texture);
    const versions = faces.map(({ texture }) => texture.version);
    const marks = faces.map(({ context }) => (context as unknown as RecordingCanvas['context']).marks.length);
    projector.repaint();
    faces.forEach(({ canvas, texture, context }, i) => {
      expect([canvas!.width, canvas!.height]).toEqual([1024, 1024]);
      expect(texture.version).toBeGreaterThan(versions[i]!);
      expect((context as unknown as RecordingCanvas['context']).marks.length).toBe(2 * marks[i]!);
      texture.onUpdate!(texture);
      expect([canvas!.width, texture.onUpdate]).toEqual([0, null]);
    });
  });

  it('repaints nothing once the garments are cleared', () => {
    const { projector } = setUp();
    projector.apply(catalogue([drawing()]));
    const { canvas, texture } = projector.banks[0]!.surfaces.Front;
    texture.onUpdate!(texture);
    projector.clear();
    projector.repaint();
    expect([canvas!.width, texture.onUpdate]).toEqual([0, null]);
  });

  it('gives faces without drawings one shared transparent 1 × 1 texture and no canvas', () => {
    const { projector, canvases } = setUp();
    projector.apply(catalogue([drawing(), drawing({ projectionTarget: '2', projectionTargetName: '头', projectionSide: 'Back' })]));
    const [hair, head] = projector.banks;
    expect(canvases).toHaveLength(2);
    const empty = hair!.surfaces.Back.texture;
    for (const [layer, painted] of [[hair!, 'Front'], [head!, 'Back']] as const) {
      for (const side of ['Front', 'Back', 'Left', 'Right', 'Top', 'Bottom'] as const) {
        const surface = layer.surfaces[side];
        if (side === painted) {
          expect(surface.canvas).not.toBeNull();
          expect(surface.texture).toMatchObject({ colorSpace: 'srgb', generateMipmaps: false, minFilter: 1006, magFilter: 1006, flipY: true });
        } else {
          expect(surface.canvas).toBeNull();
          expect(surface.texture).toBe(empty);
        }
      }
    }
    expect(Array.from((empty.image as { data: Uint8Array }).data)).toEqual([0, 0, 0, 0]);
    // The shader need not even look at the empty faces.
    expect(hair!.blank).toEqual({ Front: false, Back: true, Left: true, Right: true, Top: true, Bottom: true });
  });

  it('gives a face that one colour fills a 1 × 1 texture of that colour, shared with every face of it', () => {
    const { projector, canvases } = setUp();
    const whole = [
      { x: 0, y: 0 },
      { x: 1000, y: 0 },
      { x: 1000, y: 1000 },
      { x: 0, y: 1000 },
    ];
    projector.apply(catalogue([drawing({ points: whole, fill: '#2E2828' }), drawing({ points: whole, fill: '#2e2828', projectionSide: 'Back' }), drawing({ points: whole, projectionTarget: '2', projectionTargetName: '头', fill: '#B9826A' })]));
    expect(canvases).toHaveLength(0);
    const [hair, head] = projector.banks;
    const hairTexture = hair!.surfaces.Front.texture;
    expect(hair!.surfaces.Back.texture).toBe(hairTexture);
    expect(Array.from((hairTexture.image as { data: Uint8Array }).data)).toEqual([0x2e, 0x28, 0x28, 255]);
    expect(Array.from((head!.surfaces.Front.texture.image as { data: Uint8Array }).data)).toEqual([0xb9, 0x82, 0x6a, 255]);
    expect(hairTexture).toMatchObject({ colorSpace: 'srgb', minFilter: 1006, magFilter: 1006 });
    const disposed = [hairTexture, head!.surfaces.Front.texture, hair!.surfaces.Left.texture].map(disposals);
    projector.clear();
    expect(disposed.map((count) => count())).toEqual([1, 1, 1]);
  });

  it('makes all six canvases of a layer when faces are not compacted', () => {
    const { projector, canvases } = setUp({ compactFaces: false });
    projector.apply(catalogue([drawing()]));
    expect(canvases).toHaveLength(6);
    expect(canvases.every((canvas) => canvas.width === 1024 && canvas.height === 1024)).toBe(true);
  });

  it('measures each layer\'s box around the rest positions of its meshes', () => {
    const { projector } = setUp();
    projector.apply(catalogue([drawing({ projectionTarget: 'all' })]));
    const layer = projector.banks[0]!;
    expect(layer.center.toArray()).toEqual([7, 1, 0]);
    expect(layer.size.toArray()).toEqual([15, 2, 0.5]);
  });
});

describe('replacing and clearing garments', () => {
  it('a refused second catalogue leaves the first in place, textures and all', () => {
    const { projector, meshes } = setUp();
    projector.apply(catalogue([drawing()]));
    const material = meshes[3]!.material as Material;
    const texture = projector.banks[0]!.surfaces.Front.texture;
    const disposed = disposals(texture);
    expect(() => projector.apply(catalogue([drawing({ fill: '#FFF' })]))).toThrow(GarmentMessages.invalidShapes);
    expect(meshes[3]!.material).toBe(material);
    expect(projector.banks[0]!.surfaces.Front.texture).toBe(texture);
    expect(disposed()).toBe(0);
  });

  it('a second catalogue that fails half way releases what it painted and keeps the first', () => {
    const made: RecordingCanvas[] = [];
    let canvasesLeft = Infinity;
    const recording = recordingOptions();
    const { projector, meshes } = setUp({
      createCanvas: (size) => {
        const canvas = recording.createCanvas(size);
        made.push(canvas);
        canvasesLeft -= 1;
        // A canvas whose context cannot be had, as when memory runs out.
        return canvasesLeft < 0 ? Object.assign(canvas, { getContext: () => null }) : canvas;
      },
    });
    projector.apply(catalogue([drawing()]));
    const material = meshes[3]!.material;
    const first = made[0]!;

    // A missing part is found before anything is painted.
    const missing = catalogue([drawing({ projectionTarget: '2', projectionTargetName: '头' }), drawing({ projectionTarget: '9', projectionTargetName: '帽子' })]);
    expect(() => projector.apply(missing)).toThrow(new Error(`${GarmentMessages.missingPart}帽子`));
    expect(made).toHaveLength(1);

    canvasesLeft = 1;
    expect(() => projector.apply(catalogue([drawing(), drawing({ projectionSide: 'Back' })]))).toThrow(new Error(GarmentMessages.noCanvas));
    expect(made.slice(1).map((canvas) => canvas.width)).toEqual([0, 0]);
    expect(first.width).toBe(1024);
    expect(meshes[3]!.material).toBe(material);
    expect(projector.banks[0]!.surfaces.Front.canvas).toBe(first);
  });

  it('tells of each change of what the model wears, and of none when a catalogue is refused', () => {
    let changes = 0;
    const { projector } = setUp({ changed: () => changes++ });
    projector.apply(catalogue([drawing()]));
    const applied = changes;
    expect(() => projector.apply(catalogue([drawing({ projectionTarget: '9', projectionTargetName: '帽子' })]))).toThrow();
    expect(changes).toBe(applied);
    projector.clear();
    expect([applied > 0, changes > applied]).toEqual([true, true]);
  });

  it('a second valid catalogue removes every trace of the first', () => {
    const { projector, meshes, base } = setUp();
    projector.apply(catalogue([drawing(), drawing({ projectionTarget: '2', projectionTargetName: '头' })]));
    const oldMaterials = [meshes[2]!.material as Material, meshes[3]!.material as Material];
    const oldTextures = projector.banks.map((layer) => layer.surfaces.Front.texture);
    const disposed = [...oldMaterials, ...oldTextures].map(disposals);
    projector.apply(catalogue([drawing({ projectionTarget: '7', projectionTargetName: '长裤' })]));
    expect(disposed.map((count) => count())).toEqual([1, 1, 1, 1]);
    expect(meshes[2]!.material).toBe(base[2]);
    expect(meshes[3]!.material).toBe(base[3]);
    expect(meshes[7]!.material).not.toBe(base[7]);
    expect(projector.banks.map((layer) => layer.target)).toEqual(['7']);
    expect(projector.assignments.map((assignment) => assignment.name)).toEqual(['长裤']);
  });

  it('clear gives every mesh its base material back and releases materials and textures', () => {
    const { projector, meshes, base } = setUp();
    projector.apply(catalogue([drawing({ projectionTarget: 'all' }), drawing({ projectionSide: 'Back' })]));
    const patched = meshes.map((mesh) => mesh.material as Material);
    const textures = new Set(projector.banks.flatMap((layer) => Object.values(layer.surfaces).map((surface) => surface.texture)));
    const disposed = [...patched, ...textures].map(disposals);
    const canvases = projector.banks.flatMap((layer) => Object.values(layer.surfaces).map((surface) => surface.canvas).filter(Boolean));
    projector.clear();
    meshes.forEach((mesh, i) => expect(mesh.material).toBe(base[i]));
    expect(disposed.every((count) => count() === 1)).toBe(true);
    expect(canvases.every((canvas) => canvas!.width === 0)).toBe(true);
    expect(projector).toMatchObject({ banks: [], surfaces: null, assignments: [], applied: [], project: null });
  });
});
