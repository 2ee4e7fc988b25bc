import { Group, Mesh, MathUtils, Raycaster, SkinnedMesh, SphereGeometry, SRGBColorSpace, Vector3, type Object3D } from 'three';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { setUpCharacter, type Character } from '../scene/model/character';
import { pickWithRay } from '../scene/pointer/picking';
import { hasShippedModel, loadShippedModel } from '../scene/testing/shippedModel';
import { defaultEyeConfig } from './eyeConfig';
import { EyeProjector, NEEDS_SKINNED_HEAD, SHELL_NAME } from './eyeProjector';
import { SourceTriangles } from './sourceTriangles';
import { createHeadFixture, HEAD_CENTRE, HEAD_RADIUS, headShare, unskinnedHead } from './testing/headFixture';
import { nodeArtSurface } from './testing/nodeArtSurface';

const surface = nodeArtSurface();

function projectorOnFixture(config: unknown = undefined, onChange = vi.fn()) {
  const fixture = createHeadFixture();
  const eyes = new EyeProjector({ model: fixture.model, headMesh: fixture.head, config, onChange, surface, random: () => 0.5 });
  return { ...fixture, eyes, onChange };
}

/** World positions of the posed shell's vertices. */
function shellPoints(shell: SkinnedMesh): Vector3[] {
  shell.updateMatrixWorld(true);
  const count = shell.geometry.getAttribute('position').count;
  return Array.from({ length: count }, (_, i) => shell.getVertexPosition(i, new Vector3()).applyMatrix4(shell.matrixWorld));
}

describe('creating the eye projector', () => {
  it.each<[string, Mesh | undefined]>([
    ['no head mesh', undefined],
    ['a head without a skin', unskinnedHead()],
    ['a skinned head whose geometry has no skin weights', new SkinnedMesh(new SphereGeometry(1))],
  ])('refuses %s', (_name, headMesh) => {
    expect(() => new EyeProjector({ model: new Group(), headMesh, surface })).toThrow(new Error(NEEDS_SKINNED_HEAD));
  });

  it('cuts a skinned shell onto the head, beside it under the same parent and skeleton', () => {
    const { eyes, head, onChange } = projectorOnFixture();
    const shell = eyes.decal!;
    expect(shell.name).toBe(SHELL_NAME);
    expect(shell.userData.eyeDecal).toBe(true);
    expect([shell.renderOrder, shell.frustumCulled]).toEqual([1, false]);
    expect(shell.parent).toBe(head.parent);
    expect(shell.skeleton).toBe(head.skeleton);
    expect(shell.bindMatrix.equals(head.bindMatrix)).toBe(true);
    expect(eyes.stats.vertices).toBeGreaterThan(100);
    expect(eyes.stats.triangles).toBe(eyes.stats.vertices / 3);
    expect(eyes.stats.maxTransferError).toBeLessThan(1e-6);
    expect(eyes.attachments).toHaveLength(eyes.stats.vertices);
    expect(onChange).toHaveBeenCalledWith(eyes);
    expect(eyes.snapshot()).toMatchObject({ frame: { left: 0, right: 0 }, manual: false, clock: 0, nextBlink: 3.5, events: [] });
  });

  it('draws the face unlit, over the head it lies on, under anything in front of it', () => {
    const { eyes } = projectorOnFixture();
    const { material, texture } = eyes;
    expect(material.map).toBe(texture);
    expect({ transparent: material.transparent, depthTest: material.depthTest, depthWrite: material.depthWrite, toneMapped: material.toneMapped }).toEqual({
      transparent: true,
      depthTest: true,
      depthWrite: false,
      toneMapped: false,
    });
    expect([material.alphaTest, material.polygonOffset, material.polygonOffsetFactor, material.polygonOffsetUnits]).toEqual([0.015, true, -1, -1]);
    expect([texture.colorSpace, texture.anisotropy, texture.flipY, texture.image]).toEqual([SRGBColorSpace, 4, true, eyes.canvas]);
  });

  it('lays every shell vertex the surface offset out from the head, in the face\'s texture coordinates', () => {
    const { eyes } = projectorOnFixture();
    const config = eyes.config;
    const uv = eyes.decal!.geometry.getAttribute('uv');
    shellPoints(eyes.decal!).forEach((point, i) => {
      // The sphere's facets lie inside the sphere, by up to about 0.006 at this resolution.
      expect(point.distanceTo(HEAD_CENTRE) - HEAD_RADIUS).toBeGreaterThan(-0.007);
      expect(point.distanceTo(HEAD_CENTRE) - HEAD_RADIUS).toBeLessThan(config.surfaceOffset + 1e-6);
      // Seen from the front, texture coordinates follow x and y across the box.
      expect(uv.getX(i)).toBeCloseTo(0.5 + (point.x - config.positionX) / config.width, 2);
      expect(uv.getY(i)).toBeCloseTo(0.5 + (point.y - config.positionY) / config.height, 2);
      expect(point.z).toBeGreaterThan(0);
    });
  });

  it('gives every shell vertex the skin of the head point it lies on', () => {
    const { eyes } = projectorOnFixture();
    const geometry = eyes.decal!.geometry;
    const joints = geometry.getAttribute('skinIndex');
    const weights = geometry.getAttribute('skinWeight');
    const local = new Vector3();
    for (let i = 0; i < geometry.getAttribute('position').count; i++) {
      local.fromBufferAttribute(geometry.getAttribute('position'), i);
      const weightOf = (joint: number) => [0, 1, 2, 3].reduce((sum, k) => sum + (joints.getComponent(i, k) === joint ? weights.getComponent(i, k) : 0), 0);
      expect(weightOf(0) + weightOf(1)).toBeCloseTo(1, 6);
      // The corners' skin blended by where the point lies between them.
      const { bary, triangle } = eyes.attachments[i]!;
      const position = eyes.headMesh.geometry.getAttribute('position');
      const blended = bary.reduce((sum, b, k) => sum + b * headShare(position.getY(triangle[k]!)), 0);
      expect(weightOf(1)).toBeCloseTo(blended, 5);
    }
  });

  it('finds art points on the shell, and nothing where the shell does not show the picture', () => {
    const { eyes, model } = projectorOnFixture();
    model.position.set(1, 0.5, 0);
    model.updateMatrixWorld(true);
    const centre = eyes.pointAtPixel(223, 103.5)!;
    expect(centre.x).toBeCloseTo(1, 2);
    expect(centre.y).toBeCloseTo(1.79 + 0.5, 2);
    expect(centre.z).toBeCloseTo(HEAD_RADIUS, 2);
    // Art (0, 0) is the box's top left corner, beside the round head.
    expect(eyes.pointAtPixel(0, 0)).toBeNull();
    expect(eyes.pointAtPixel(Number.NaN, 10)).toBeNull();
  });

  it('follows the head when its bones move', () => {
    const { eyes, model, headBone, neckBone } = projectorOnFixture();
    expect(eyes.attachmentError()).toBeCloseTo(eyes.config.surfaceOffset, 4);
    neckBone.rotation.x = MathUtils.degToRad(25);
    headBone.rotation.y = MathUtils.degToRad(40);
    model.updateMatrixWorld(true);
    // Blended skinning bends the offset a little; a shell bound wrongly would lie centimetres away.
    expect(eyes.attachmentError()).toBeLessThan(2 * eyes.config.surfaceOffset);
    const before = eyes.pointAtPixel(100, 100)!;
    expect(before.distanceTo(eyes.pointAtPixel(100, 100)!)).toBe(0);
  });

  it('starts from the page\'s configuration over the defaults, or from the defaults when that is invalid', () => {
    expect(projectorOnFixture({ positionY: 1.7 }).eyes.config).toEqual({ ...defaultEyeConfig(), positionY: 1.7 });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(projectorOnFixture({ positionY: 1.7, width: -1 }).eyes.config).toEqual(defaultEyeConfig());
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('width 必须大于 0'));
    warn.mockRestore();
  });
});

describe('changing the eye configuration', () => {
  it('cuts a new shell for a change of the projection, in place of the old one', () => {
    const { eyes, model, onChange } = projectorOnFixture();
    const old = eyes.decal!;
    onChange.mockClear();
    eyes.setConfig({ width: 1.2 });
    expect(eyes.decal).not.toBe(old);
    expect(old.parent).toBeNull();
    expect(model.children.filter((child: Object3D) => child.name === SHELL_NAME)).toEqual([eyes.decal]);
    expect(eyes.config.height).toBeCloseTo((1.2 * 207) / 446, 12);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('keeps the shell for a change of the blink rate', () => {
    const { eyes, onChange } = projectorOnFixture();
    const shell = eyes.decal;
    onChange.mockClear();
    eyes.setConfig({ animationFPS: 60 });
    expect(eyes.decal).toBe(shell);
    expect(eyes.config.animationFPS).toBe(60);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it.each<[string, Record<string, unknown>]>([
    ['offset 0.0501', { surfaceOffset: 0.0501 }],
    ['a zero direction', { projectionDirection: [0, 0, 0] }],
    ['FPS 0', { animationFPS: 0 }],
    ['an infinite x', { positionX: Infinity }],
  ])('refuses %s and keeps configuration, shell and frames', (_name, change) => {
    const { eyes, onChange } = projectorOnFixture();
    eyes.setFrame('left', 4);
    const [shell, config, frame] = [eyes.decal, structuredClone(eyes.config), { ...eyes.frame }];
    onChange.mockClear();
    expect(() => eyes.setConfig(change)).toThrow(Error);
    expect([eyes.decal, eyes.config, eyes.frame]).toEqual([shell, config, frame]);
    expect(eyes.decal!.parent).not.toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });

  it('projects along [0, 0, -2] as along [0, 0, -1]', () => {
    const { eyes } = projectorOnFixture();
    const before = Array.from(eyes.decal!.geometry.getAttribute('position').array);
    eyes.setConfig({ projectionDirection: [0, 0, -2] });
    expect(Array.from(eyes.decal!.geometry.getAttribute('position').array)).toEqual(before);
    expect(eyes.projector.direction.toArray()).toEqual([0, 0, -1]);
  });

  it('a box that misses the head gives an empty shell: no face drawn, no point, no eye under a click', () => {
    const { eyes, head, model } = projectorOnFixture();
    eyes.setConfig({ positionY: 10 });
    expect(eyes.stats).toEqual({ vertices: 0, triangles: 0, maxTransferError: 0 });
    expect(eyes.pointAtPixel(100, 100)).toBeNull();
    const ray = new Raycaster(new Vector3(-0.4, 1.8, 5), new Vector3(0, 0, -1));
    model.updateMatrixWorld(true);
    head.skeleton.update();
    const eye = { decal: eyes.decal!, surfaceOffset: eyes.config.surfaceOffset, sideAt: eyes.sideAt.bind(eyes) };
    expect(pickWithRay(ray, [head], eye)).toEqual({ side: null, head: true, mesh: '头' });
    // The same ray through the default shell finds the left eye.
    eyes.setConfig({ positionY: 1.79 });
    eye.decal = eyes.decal!;
    expect(pickWithRay(ray, [head], eye)?.side).toBe('left');
  });
});

describe('blinks on the projector', () => {
  it('after 150 blinks keeps 100 events and shows the last 10 in its snapshot', () => {
    const { eyes } = projectorOnFixture();
    for (let i = 0; i < 150; i++) {
      eyes.update(0.5);
      eyes.blink(i % 3 === 0 ? 'both' : 'left', i % 2 ? 'eye-click' : 'head-click');
    }
    expect(eyes.events).toHaveLength(100);
    const snapshot = eyes.snapshot();
    expect(snapshot.events).toEqual(eyes.events.slice(-10));
    expect(snapshot.events[9]).toEqual({ side: 'left', reason: 'eye-click', time: 75 });
    // A copy: changing it changes nothing.
    snapshot.events[0]!.side = 'right';
    snapshot.config.projectionDirection[2] = 3;
    snapshot.frame.left = 9;
    expect(eyes.events.at(-10)!.side).not.toBe('right');
    expect(eyes.config.projectionDirection[2]).toBe(-1);
  });

  it('redraws the face when a frame changes, marks it for upload and says the picture changed', () => {
    const { eyes } = projectorOnFixture();
    const version = eyes.texture.version;
    const picture = eyes.pictureVersion;
    eyes.update(0.01);
    expect(eyes.texture.version).toBe(version);
    // The frame loop draws a frame at rest only for a new picture: none while the eyes stay as they are.
    expect(eyes.pictureVersion).toBe(picture);
    eyes.blink('right', 'button');
    expect(eyes.pictureVersion).toBe(picture);
    eyes.update(0.1);
    expect(eyes.frame).toEqual({ left: 0, right: 3 });
    expect(eyes.texture.version).toBeGreaterThan(version);
    expect(eyes.pictureVersion).toBeGreaterThan(picture);
    expect(eyes.blinking).toBe(true);
    const during = eyes.pictureVersion;
    eyes.update(0.4);
    expect(eyes.blinking).toBe(false);
    // The frame that ends the blink opens the eye: a new picture too.
    expect(eyes.pictureVersion).toBeGreaterThan(during);
  });

  it.each([
    ['the second shut frame', 4, 5],
    ['the open frame that ends a blink', 12, 0],
  ])('neither redraws nor uploads %s: it shows the same picture', (_name, from, to) => {
    const { eyes } = projectorOnFixture();
    eyes.setFrame('both', from);
    const [version, picture] = [eyes.texture.version, eyes.pictureVersion];
    eyes.setFrame('both', to);
    expect(eyes.frame).toEqual({ left: to, right: to });
    expect([eyes.texture.version, eyes.pictureVersion]).toEqual([version, picture]);
    eyes.setFrame('left', 3);
    expect(eyes.texture.version).toBeGreaterThan(version);
    expect(eyes.pictureVersion).toBeGreaterThan(picture);
  });

  it('dispose takes the shell out of the scene', () => {
    const { eyes, model } = projectorOnFixture();
    eyes.dispose();
    expect(eyes.decal).toBeNull();
    expect(model.children.some((child: Object3D) => child.name === SHELL_NAME)).toBe(false);
  });
});

describe.skipIf(!hasShippedModel())('the eye projector on the shipped head', () => {
  let character: Character;
  let eyes: EyeProjector;

  beforeAll(async () => {
    const loaded = await loadShippedModel();
    character = setUpCharacter(loaded.scene, loaded.animations, new Group());
    const head = character.meshList.find((mesh) => mesh.name === '头');
    eyes = new EyeProjector({ model: character.model, headMesh: head, surface });
  }, 60_000);

  it('binds every shell vertex to the same triangle and point as testing every triangle in order', () => {
    const triangles = new SourceTriangles(eyes.headMesh.geometry);
    const position = eyes.decal!.geometry.getAttribute('position');
    const offset = eyes.config.surfaceOffset;
    const normal = eyes.decal!.geometry.getAttribute('normal');
    const p = new Vector3();
    for (let i = 0; i < position.count; i++) {
      // Back to the point before the offset, in the head's frame.
      p.fromBufferAttribute(position, i).addScaledVector(new Vector3().fromBufferAttribute(normal, i), -offset);
      let best = -1;
      let bestDistance = Infinity;
      for (let t = 0; t < triangles.count; t++) {
        const distance = triangles.distanceTo(t, p.x, p.y, p.z);
        if (distance < bestDistance) [best, bestDistance] = [t, distance];
      }
      // Whatever triangle the search starts from.
      for (const hint of [0, best, (best * 7 + 13) % triangles.count, triangles.count - 1]) {
        const found = triangles.nearest(p.x, p.y, p.z, hint)!;
        expect(found.triangle).toBe(best);
        expect(found.distance).toBe(bestDistance);
      }
    }
  }, 120_000);

  it('lies on the head within rounding, and stays on it while the head turns and bows', () => {
    expect(eyes.stats.vertices).toBeGreaterThan(0);
    expect(eyes.stats.maxTransferError).toBeLessThan(1e-5);
    const headBone = character.bones.boneByName('head')!;
    const neck = character.bones.boneByName('neck')!;
    headBone.rotation.y += MathUtils.degToRad(20);
    neck.rotation.x += MathUtils.degToRad(15);
    character.model.updateMatrixWorld(true);
    expect(eyes.attachmentError()).toBeLessThan(2 * eyes.config.surfaceOffset);
  });

  it('puts the eyes where the configuration says: art y 35 at model y 2.014, art y 140 at 1.670', () => {
    character.model.position.set(0, 0, 0);
    character.model.rotation.set(0, 0, 0);
    for (const bone of character.bones.bones.values()) bone.rotation.set(0, 0, 0);
    character.restPose.forEach((pose, name) => character.bones.bones.get(name)?.quaternion.copy(pose.quaternion));
    character.model.updateMatrixWorld(true);
    const top = eyes.pointAtPixel(100, 35)!;
    const bottom = eyes.pointAtPixel(100, 140)!;
    // Within the surface offset, by which the shell stands out along the head's slanting normals.
    expect(top.y).toBeCloseTo(2.1288 - 35 * (0.6776233 / 207), 2);
    expect(bottom.y).toBeCloseTo(2.1288 - 140 * (0.6776233 / 207), 2);
    expect(top.x).toBeCloseTo((100 / 446 - 0.5) * 1.46, 2);
  });
});
