/**
 * A rectangle of the drawn picture that surely holds the whole character, cheap enough for every frame, so the
 * screen passes of desktop drawing can skip the empty rest of the window. Each bone carries the box, in its own
 * space, of every vertex it moves (found once). A skinned vertex is a weighted mean of its bones' transforms of
 * it, so it lies inside the union of those boxes as the bones stand now: projecting the boxes' corners bounds
 * the character without skinning a single vertex.
 */
import { Box3, Matrix4, Vector3, type Bone, type Camera, type Mesh, type SkinnedMesh } from 'three';
import { PixelExtent, type PixelRect } from '../utils/pixelRect';

interface BoneBox {
  readonly bone: Bone;
  readonly box: Box3;
}

interface BoundPart {
  readonly mesh: SkinnedMesh;
  readonly boxes: BoneBox[];
}

const corner = new Vector3();
const toWorld = new Matrix4();
const meshSpace = new Matrix4();

/** The bone boxes of one skinned mesh, in the bones' bind spaces. */
function boneBoxes(mesh: SkinnedMesh): BoneBox[] {
  const { geometry, skeleton, bindMatrix } = mesh;
  const position = geometry.getAttribute('position');
  const skinIndex = geometry.getAttribute('skinIndex');
  const skinWeight = geometry.getAttribute('skinWeight');
  const boxes = new Map<number, Box3>();
  const bound = new Vector3();
  const local = new Vector3();
  for (let i = 0; i < position.count; i++) {
    bound.fromBufferAttribute(position, i).applyMatrix4(bindMatrix);
    for (let j = 0; j < 4; j++) {
      if (skinWeight.getComponent(i, j) <= 0) continue;
      const index = skinIndex.getComponent(i, j);
      const inverse = skeleton.boneInverses[index];
      if (!inverse) continue;
      local.copy(bound).applyMatrix4(inverse);
      let box = boxes.get(index);
      if (!box) boxes.set(index, (box = new Box3()));
      box.expandByPoint(local);
    }
  }
  return [...boxes].flatMap(([index, box]) => (skeleton.bones[index] ? [{ bone: skeleton.bones[index]!, box }] : []));
}

export class CharacterBounds {
  private readonly parts: BoundPart[] | null;

  /** Null parts (no bound) when a mesh is drawn other than by its skin alone (unskinned, or with morph targets). */
  constructor(meshes: readonly Mesh[]) {
    const bounded = meshes.every((mesh) => (mesh as SkinnedMesh).isSkinnedMesh && !mesh.geometry.morphAttributes.position && mesh.geometry.getAttribute('skinWeight'));
    this.parts = bounded ? meshes.map((mesh) => ({ mesh: mesh as SkinnedMesh, boxes: boneBoxes(mesh as SkinnedMesh) })) : null;
  }

  /**
   * The rectangle (device pixels from the bottom left) of a `width` × `height` buffer that holds the character as
   * its world matrices stand, widened by `margin` and cut to the buffer; null when no bound is known or the
   * character lies off the buffer.
   */
  screenRect(camera: Camera, width: number, height: number, margin: number): PixelRect | null {
    if (!this.parts) return null;
    const extent = new PixelExtent(width, height);
    for (const { mesh, boxes } of this.parts) {
      if (!mesh.visible) continue;
      meshSpace.multiplyMatrices(mesh.matrixWorld, mesh.bindMatrixInverse);
      for (const { bone, box } of boxes) {
        toWorld.multiplyMatrices(meshSpace, bone.matrixWorld);
        for (let c = 0; c < 8; c++) {
          corner.set(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z);
          extent.add(corner.applyMatrix4(toWorld).project(camera));
        }
      }
    }
    return extent.rect(margin);
  }
}
