/**
 * The shader patch that projects garment layers onto a mesh: every fragment looks up its rest-pose position
 * in the box projection of each layer, face by face, and lays the paint over its diffuse colour before
 * lighting. Faces known to hold no paint are left out of the shader text: the software renderer runs every
 * lookup of a fragment shader whatever its condition says, so a face skipped at run time would cost as much as
 * a painted one. The shader text depends on the number of layers and on which of their faces are painted, so
 * patched materials with the same painted faces share a program.
 */
import type { Material, Texture, Vector3, WebGLProgramParametersWithUniforms, WebGLRenderer } from 'three';
import { GARMENT_SIDES, type GarmentSide } from './garmentCatalogue';
import { GarmentFaceAxes, MIN_EXTENT, PART_SPAN, SIDE_EPSILON } from './garmentFaces';

/** What the shader reads of a layer. */
export interface ProjectedLayer {
  readonly center: Vector3;
  readonly size: Vector3;
  readonly textures: Readonly<Record<GarmentSide, Texture>>;
  /** Faces known to hold no paint at all; the shader has no lookups for them (the picture is the same). */
  readonly blank?: Readonly<Partial<Record<GarmentSide, boolean>>>;
}

export const GARMENT_CACHE_KEY_PREFIX = 'garment-projection-v4-layers-';
const DEFAULT_COLOUR = 0xd5dcd4;

export function uniformNames(layer: number): { center: string; size: string; maps: Record<GarmentSide, string> } {
  const maps = Object.fromEntries(GARMENT_SIDES.map((side) => [side, `garmentMap${layer}${side}`])) as Record<GarmentSide, string>;
  return { center: `garmentCenter${layer}`, size: `garmentSize${layer}`, maps };
}

/** The faces of a layer the shader looks up, in painting order. */
function paintedSides(layer: ProjectedLayer): GarmentSide[] {
  return GARMENT_SIDES.filter((side) => !layer.blank?.[side]);
}

/** The program's key: the layer count, and per layer which faces are painted (1) or blank (0), in painting order. */
function programKey(layers: readonly ProjectedLayer[]): string {
  const faces = layers.map((layer) => GARMENT_SIDES.map((side) => (layer.blank?.[side] ? '0' : '1')).join(''));
  return `${GARMENT_CACHE_KEY_PREFIX}${layers.length}${faces.map((f) => `-${f}`).join('')}`;
}

const VERTEX_DECLARATIONS = [
  'attribute vec3 garmentRestPosition;',
  'attribute vec3 garmentRestNormal;',
  'varying vec3 vGarmentRest;',
  'varying vec3 vGarmentNormal;',
].join('\n');

const VERTEX_COPY = '\nvGarmentRest = garmentRestPosition;\nvGarmentNormal = garmentRestNormal;';

function float(value: number): string {
  return value.toFixed(1);
}

function fragmentDeclarations(layers: readonly ProjectedLayer[]): string {
  const lines = ['varying vec3 vGarmentRest;', 'varying vec3 vGarmentNormal;'];
  layers.forEach((layer, i) => {
    const names = uniformNames(i);
    lines.push(`uniform vec3 ${names.center};`, `uniform vec3 ${names.size};`);
    for (const side of paintedSides(layer)) lines.push(`uniform sampler2D ${names.maps[side]};`);
  });
  return lines.join('\n');
}

/** The lookups of every layer and painted face, in painting order; later ones paint over earlier ones. */
function fragmentLookups(layers: readonly ProjectedLayer[]): string {
  const lines = ['', '{', '  vec3 garmentNormal = normalize(vGarmentNormal);'];
  layers.forEach((layer, i) => {
    const names = uniformNames(i);
    for (const side of paintedSides(layer)) {
      const { axis, sign, horizontal: h, horizontalSign, vertical: v, verticalSign } = GarmentFaceAxes[side];
      const c = names.center;
      const s = names.size;
      lines.push(
        `  if (${float(sign)} * (vGarmentRest.${axis} - ${c}.${axis}) >= -${SIDE_EPSILON.toFixed(6)} && abs(garmentNormal.${axis}) > ${SIDE_EPSILON.toFixed(6)}) {`,
        `    float garmentSpan = max(max(${s}.${h}, ${s}.${v}), ${MIN_EXTENT.toFixed(5)}) / ${PART_SPAN};`,
        `    vec2 garmentUv = vec2(0.5 + ${float(horizontalSign)} * (vGarmentRest.${h} - ${c}.${h}) / garmentSpan, 0.5 + ${float(verticalSign)} * (vGarmentRest.${v} - ${c}.${v}) / garmentSpan);`,
        '    if (garmentUv.x >= 0.0 && garmentUv.x <= 1.0 && garmentUv.y >= 0.0 && garmentUv.y <= 1.0) {',
        `      vec4 garmentPaint = texture2D(${names.maps[side]}, garmentUv);`,
        '      diffuseColor.rgb = mix(diffuseColor.rgb, garmentPaint.rgb, garmentPaint.a);',
        '    }',
        '  }',
      );
    }
  });
  lines.push('}');
  return lines.join('\n');
}

export type GarmentShaderThree = Pick<typeof import('three'), 'MeshStandardMaterial' | 'DoubleSide'>;

/**
 * A material (a clone of the mesh's own, or a plain double-sided one) whose shaders project the layers:
 * the rest attributes pass to the fragment shader, and after the diffuse map each face of each layer paints
 * where the side test lets it.
 */
export function patchGarmentMaterial(three: GarmentShaderThree, material: Material | undefined, layers: readonly ProjectedLayer[]): Material {
  const patched = material ?? new three.MeshStandardMaterial({ color: DEFAULT_COLOUR, roughness: 0.82, side: three.DoubleSide });
  const previous = patched.onBeforeCompile;
  const key = programKey(layers);
  patched.onBeforeCompile = (shader: WebGLProgramParametersWithUniforms, renderer: WebGLRenderer) => {
    previous.call(patched, shader, renderer);
    shader.vertexShader = `${VERTEX_DECLARATIONS}\n${shader.vertexShader}`.replace('#include <begin_vertex>', `#include <begin_vertex>${VERTEX_COPY}`);
    shader.fragmentShader = `${fragmentDeclarations(layers)}\n${shader.fragmentShader}`.replace('#include <map_fragment>', `#include <map_fragment>${fragmentLookups(layers)}`);
    layers.forEach((layer, i) => {
      const names = uniformNames(i);
      shader.uniforms[names.center] = { value: layer.center };
      shader.uniforms[names.size] = { value: layer.size };
      for (const side of paintedSides(layer)) shader.uniforms[names.maps[side]] = { value: layer.textures[side] };
    });
  };
  patched.customProgramCacheKey = () => key;
  patched.needsUpdate = true;
  return patched;
}
