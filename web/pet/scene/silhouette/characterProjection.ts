import { Vector3, type BufferAttribute, type InterleavedBufferAttribute, type Camera, type Mesh, type Object3D, type SkinnedMesh } from 'three';
import { BodyRegion } from '../../desktop/bodyRegion';
import { MaskFormat, type ProjectionMask } from '../../desktop/projectionMask';
import { convexHull, type GridPoint } from './convexHull';
import { maskFromCoverage } from './coverageMask';
import type { CoverageSurface } from './coverageSurface';
import { sampleIndices } from './projectionSampling';
import type { CharacterProjection as CharacterProjectionPort } from '../sceneExtensions';

/** Shortest time between two samples of the silhouette, ms. */
export const PROJECTION_PERIOD_MS = 200;

export interface ProjectionEntry {
  mesh: Mesh;
  /** The mesh's sample vertices, chosen once on its bind pose. */
  indices: number[];
}

function shown(object: Object3D): boolean {
  for (let node: Object3D | null = object; node; node = node.parent) if (!node.visible) return false;
  return true;
}

const isSkinned = (mesh: Mesh): mesh is SkinnedMesh => (mesh as SkinnedMesh).isSkinnedMesh === true;

/**
 * The character's silhouette in the window, for click-through and the on-screen share: a few vertices per mesh
 * in their current skinned pose, projected onto the 40 × 56 grid, each mesh's convex hull filled, the covered
 * cells packed as a mask. Samples at most every 200 ms and only hands out masks its own region accepts.
 */
export class CharacterProjection implements CharacterProjectionPort {
  readonly meshes: ProjectionEntry[];
  readonly camera: Camera;
  readonly region = new BodyRegion();
  readonly sampledVertices: number;
  last = 0;
  samples = 0;
  private readonly surface: CoverageSurface;
  private readonly vertex = new Vector3();

  constructor(meshes: readonly Mesh[], camera: Camera, surface: CoverageSurface) {
    this.camera = camera;
    this.surface = surface;
    this.meshes = meshes.map((mesh) => {
      const position = mesh.geometry.getAttribute('position') as BufferAttribute | InterleavedBufferAttribute | undefined;
      return { mesh, indices: position ? sampleIndices(position) : [] };
    });
    this.sampledVertices = this.meshes.reduce((sum, entry) => sum + entry.indices.length, 0);
  }

  /** Point count of the region: the default silhouette's until a sample is accepted. */
  get points(): number {
    return this.region.points.length;
  }

  update(now: number): ProjectionMask | null {
    if (now - this.last < PROJECTION_PERIOD_MS) return null;
    this.last = now;
    this.surface.clear();
    this.camera.updateMatrixWorld();
    const refreshed = new Set<Object3D>();
    for (const entry of this.meshes) {
      if (!shown(entry.mesh)) continue;
      const hull = convexHull(this.gridPoints(entry, refreshed));
      if (hull.length >= 3) this.surface.fillPolygon(hull);
    }
    const mask = maskFromCoverage(this.surface.coverage());
    this.samples += 1;
    return this.region.setProjection(mask) ? mask : null;
  }

  /** The mesh's sample vertices in this frame's pose, in grid cells. */
  private gridPoints({ mesh, indices }: ProjectionEntry, refreshed: Set<Object3D>): GridPoint[] {
    // updateMatrixWorld, not updateWorldMatrix: an attached skinned mesh renews its bind inverse there.
    mesh.parent?.updateWorldMatrix(true, false);
    mesh.updateMatrixWorld(true);
    const skinned = isSkinned(mesh) ? mesh : null;
    if (skinned) refreshBones(skinned, refreshed);
    // The current geometry: the hair's is the deformed copy.
    const position = mesh.geometry.getAttribute('position') as BufferAttribute | InterleavedBufferAttribute | undefined;
    if (!position) return [];
    const { columns, rows } = MaskFormat;
    const v = this.vertex;
    const points: GridPoint[] = [];
    for (const index of indices) {
      if (index >= position.count) continue;
      v.fromBufferAttribute(position, index);
      if (skinned) skinned.applyBoneTransform(index, v);
      v.applyMatrix4(mesh.matrixWorld).project(this.camera);
      points.push({ x: ((v.x + 1) * columns) / 2, y: ((1 - v.y) * rows) / 2 });
    }
    return points;
  }
}

/** World matrices of the mesh's bones (once per bone tree and sample) and its skeleton's bone matrices. */
function refreshBones(mesh: SkinnedMesh, refreshed: Set<Object3D>): void {
  const bones = mesh.skeleton.bones;
  for (const bone of bones) {
    const parent = bone.parent as Object3D & { isBone?: boolean };
    if (parent?.isBone || refreshed.has(bone)) continue;
    refreshed.add(bone);
    bone.updateWorldMatrix(true, true);
  }
  mesh.skeleton.update();
}
