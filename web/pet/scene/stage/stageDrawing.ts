/**
 * Drawing the stage. In the preview the renderer draws the scene itself, multisampled, with the full shadow map.
 * In desktop mode (a software renderer is common there, and the picture is redrawn for as long as the pet
 * lives) the scene goes through `EdgeAntialiasing` instead of multisampling, and the key light's shadow map is
 * sized to the window and rendered again only when the pose has moved visibly (`desktopShadow`). A frame that
 * changes only the face's picture (a blink's frame at rest) draws the scene inside the face's rectangle alone,
 * and the screen passes keep to the area the character covers (`CharacterBounds`).
 */
import { Vector2, type Bone, type Object3D, type SkinnedMesh } from 'three';
import type { Character } from '../model/character';
import { shadowMapSize, ShadowRefresh } from './desktopShadow';
import { CharacterBounds } from '../silhouette/characterBounds';
import { EdgeAntialiasing } from './edgeAntialiasing';
import { faceRect } from './faceRect';
import type { PixelRect } from '../utils/pixelRect';
import { devicePixelsPerUnit, type SceneStage } from './sceneStage';

/** Frames drawn so far: whole, and of the face's part alone; the area the last frame's screen passes kept to. */
export interface DrawCounts {
  whole: number;
  facePart: number;
  area: PixelRect | null;
}

export interface FaceChange {
  readonly decal: Object3D | null;
  readonly alone: boolean;
}

export interface StageDrawing {
  readonly counts: DrawCounts;
  /**
   * Draws one frame; `moving`: anything but breathing changes the picture; `face`: the face decal, and whether
   * nothing but its picture changed since the last frame drawn.
   */
  draw(character: Character | null, moving: boolean, face?: FaceChange): void;
  /** The graphics context was lost and came back: nothing drawn before may be reused (kept picture, shadow map). */
  contextRestored(): void;
}

class PlainDrawing implements StageDrawing {
  readonly counts: DrawCounts = { whole: 0, facePart: 0, area: null };

  constructor(private readonly stage: SceneStage) {}

  draw(): void {
    this.counts.whole++;
    this.stage.renderer.render(this.stage.scene, this.stage.camera);
  }

  contextRestored(): void {}
}

class DesktopDrawing implements StageDrawing {
  readonly counts: DrawCounts = { whole: 0, facePart: 0, area: null };
  private readonly antialiasing: EdgeAntialiasing;
  private readonly refresh = new ShadowRefresh();
  private bones: Bone[] = [];
  private positions = new Float64Array(0);
  private boneSource: Character | null = null;
  private bounds: CharacterBounds | null = null;
  private boundsSource: Character | null = null;
  private readonly bufferSize = new Vector2();
  private decalDrawn: Object3D | null = null;

  constructor(private readonly stage: SceneStage) {
    this.antialiasing = new EdgeAntialiasing(stage.renderer);
    // The shadow map is rendered when `needsUpdate` is set, not on every render.
    stage.renderer.shadowMap.autoUpdate = false;
    stage.renderer.shadowMap.needsUpdate = true;
  }

  draw(character: Character | null, moving: boolean, face?: FaceChange): void {
    const { renderer, camera, keyLight } = this.stage;
    const { x: width, y: height } = renderer.getDrawingBufferSize(this.bufferSize);
    // The bound and the face's part are found from this frame's matrices, before the render would update them.
    this.stage.scene.updateMatrixWorld();
    const area = this.characterBounds(character)?.screenRect(camera, width, height, 1) ?? null;
    this.counts.area = area;
    const decal = face?.decal ?? null;
    // A new decal (the face cut anew elsewhere on the head) leaves the old one's pixels outside its own part.
    const sameDecal = decal === this.decalDrawn;
    this.decalDrawn = decal;
    if (face?.alone && sameDecal && decal && (decal as SkinnedMesh).isSkinnedMesh) {
      // The body has not moved: its shadow stays as it is, and so does the picture outside the face.
      const rect = faceRect(decal as SkinnedMesh, camera, width, height);
      if (rect) {
        this.counts.facePart++;
        this.antialiasing.renderPart(this.stage.scene, camera, rect, area);
        return;
      }
    }
    this.counts.whole++;
    const size = shadowMapSize(devicePixelsPerUnit(this.stage));
    if (keyLight.shadow.mapSize.x !== size) {
      keyLight.shadow.mapSize.set(size, size);
      keyLight.shadow.map?.dispose();
      keyLight.shadow.map = null;
      this.refresh.invalidate();
    }
    if (this.refresh.needed(this.posePoints(character), size, moving)) renderer.shadowMap.needsUpdate = true;
    this.antialiasing.render(this.stage.scene, camera, area);
  }

  contextRestored(): void {
    this.antialiasing.forgetPicture();
    this.refresh.invalidate();
    this.decalDrawn = null;
  }

  /** The character's bound, found once per character (its meshes and skins do not change). */
  private characterBounds(character: Character | null): CharacterBounds | null {
    if (!character) return null;
    if (this.boundsSource !== character) {
      this.boundsSource = character;
      this.bounds = new CharacterBounds(character.meshList);
    }
    return this.bounds;
  }

  /** The bones' world positions as of the last frame's matrices (at rest they hardly differ from this frame's). */
  private posePoints(character: Character | null): Float64Array {
    if (character !== this.boneSource) {
      this.boneSource = character;
      this.bones = character ? [...character.bones.bones.values()] : [];
      this.positions = new Float64Array(this.bones.length * 3);
    }
    this.bones.forEach((bone, i) => {
      const e = bone.matrixWorld.elements;
      this.positions[3 * i] = e[12];
      this.positions[3 * i + 1] = e[13];
      this.positions[3 * i + 2] = e[14];
    });
    return this.positions;
  }
}

export function stageDrawing(stage: SceneStage, desktop: boolean): StageDrawing {
  return desktop ? new DesktopDrawing(stage) : new PlainDrawing(stage);
}
