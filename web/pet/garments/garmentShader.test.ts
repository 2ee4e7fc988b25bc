import { MeshStandardMaterial, ShaderLib, Texture, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { GARMENT_SIDES } from './garmentCatalogue';
import { patchGarmentMaterial, type ProjectedLayer } from './garmentShader';
import { garmentThree } from './garmentThree';

function layer(): ProjectedLayer {
  const texture = new Texture();
  return { center: new Vector3(1, 2, 3), size: new Vector3(4, 5, 6), textures: Object.fromEntries(GARMENT_SIDES.map((side) => [side, texture])) as ProjectedLayer['textures'] };
}

function compile(material: { onBeforeCompile: MeshStandardMaterial['onBeforeCompile'] }) {
  const shader = { uniforms: {} as Record<string, { value: unknown }>, vertexShader: ShaderLib.standard.vertexShader, fragmentShader: ShaderLib.standard.fragmentShader };
  material.onBeforeCompile(shader as never, undefined as never);
  return shader;
}

describe('garment shader patch', () => {
  it('passes the rest attributes on right after the position is begun', () => {
    const { vertexShader } = compile(patchGarmentMaterial(garmentThree, new MeshStandardMaterial(), [layer()]));
    expect(vertexShader.startsWith('attribute vec3 garmentRestPosition;\nattribute vec3 garmentRestNormal;\nvarying vec3 vGarmentRest;\nvarying vec3 vGarmentNormal;')).toBe(true);
    expect(vertexShader).toContain('#include <begin_vertex>\nvGarmentRest = garmentRestPosition;\nvGarmentNormal = garmentRestNormal;');
  });

  it('declares two vectors and six samplers per layer and paints after the diffuse map, before lighting', () => {
    const layers = [layer(), layer()];
    const { fragmentShader, uniforms } = compile(patchGarmentMaterial(garmentThree, new MeshStandardMaterial(), layers));
    for (const name of ['garmentCenter0', 'garmentSize0', 'garmentCenter1', 'garmentSize1']) expect(fragmentShader).toContain(`uniform vec3 ${name};`);
    for (const side of GARMENT_SIDES) expect(fragmentShader).toContain(`uniform sampler2D garmentMap1${side};`);
    const paint = fragmentShader.indexOf('garmentMap0Front, garmentUv');
    expect(paint).toBeGreaterThan(fragmentShader.indexOf('#include <map_fragment>'));
    expect(paint).toBeLessThan(fragmentShader.indexOf('#include <lights_fragment_begin>'));
    // Faces in painting order within each layer, layers in order.
    const order = [0, 1].flatMap((i) => GARMENT_SIDES.map((side) => fragmentShader.indexOf(`garmentMap${i}${side}, garmentUv`)));
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    expect(uniforms['garmentCenter1']!.value).toBe(layers[1]!.center);
    expect(uniforms['garmentMap0Back']!.value).toBe(layers[0]!.textures.Back);
  });

  it('leaves the faces known to hold no paint out of the program: no sampler, no lookup, no texture bound', () => {
    const blankBack = { ...layer(), blank: { Back: true, Top: true } };
    const { fragmentShader, uniforms } = compile(patchGarmentMaterial(garmentThree, new MeshStandardMaterial(), [blankBack]));
    for (const side of ['Back', 'Top']) {
      expect(fragmentShader).not.toContain(`garmentMap0${side}`);
      expect(uniforms[`garmentMap0${side}`]).toBeUndefined();
    }
    for (const side of ['Front', 'Left', 'Right', 'Bottom']) {
      expect(fragmentShader).toContain(`uniform sampler2D garmentMap0${side};`);
      expect(uniforms[`garmentMap0${side}`]!.value).toBe(blankBack.textures.Front);
    }
    // The painted faces keep their order and their side tests.
    expect(fragmentShader).toContain('if (1.0 * (vGarmentRest.z - garmentCenter0.z) >= -0.000001');
    const order = ['Front', 'Left', 'Right', 'Bottom'].map((side) => fragmentShader.indexOf(`garmentMap0${side}, garmentUv`));
    expect([...order].sort((a, b) => a - b)).toEqual(order);
    expect(fragmentShader).not.toContain('garmentPainted');
  });

  it('runs a hook the material already had first', () => {
    const material = new MeshStandardMaterial();
    const seen: string[] = [];
    material.onBeforeCompile = (shader) => {
      seen.push(shader.fragmentShader.includes('garmentMap') ? 'after' : 'before');
    };
    const patched = patchGarmentMaterial(garmentThree, material, [layer(), layer(), layer()]);
    compile(patched);
    expect(seen).toEqual(['before']);
    expect(patched.version).toBeGreaterThan(0);
  });

  // Materials share a program exactly when their shader text is the same: the same layer count and painted faces.
  it.each([
    { layers: [{}], key: 'garment-projection-v4-layers-1-111111' },
    { layers: [{}, {}, {}], key: 'garment-projection-v4-layers-3-111111-111111-111111' },
    { layers: [{ Back: true }], key: 'garment-projection-v4-layers-1-101111' },
    // Back and Bottom share an initial: the key tells them apart by place.
    { layers: [{ Bottom: true }], key: 'garment-projection-v4-layers-1-111110' },
    { layers: [{ Left: true, Right: true, Top: true, Bottom: true }, { Front: true }], key: 'garment-projection-v4-layers-2-110000-011111' },
    { layers: [{ Front: true, Back: true, Left: true, Right: true, Top: true, Bottom: true }], key: 'garment-projection-v4-layers-1-000000' },
  ])('keys the program by the layer count and each layer\'s painted faces: $key', ({ layers, key }) => {
    const patched = patchGarmentMaterial(garmentThree, new MeshStandardMaterial(), layers.map((blank) => ({ ...layer(), blank })));
    expect(patched.customProgramCacheKey()).toBe(key);
  });

  it('patches a plain double-sided material when none is given', () => {
    const patched = patchGarmentMaterial(garmentThree, undefined, [layer()]) as MeshStandardMaterial;
    expect(patched).toMatchObject({ isMeshStandardMaterial: true, roughness: 0.82, side: 2 });
    expect(patched.color.getHex()).toBe(0xd5dcd4);
  });
});
