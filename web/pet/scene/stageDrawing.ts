/**
 * Drawing the stage. In the preview the renderer draws the scene itself, multisampled, with the full shadow map.
 * In desktop mode (a software renderer is common there, and the picture is redrawn for as long as the pet
 * lives) the scene goes through `EdgeAntialiasing` instead of multisampling, and the key light's shadow map is
 * sized to the window and rendered again only when the pose has moved visibly (`desktopShadow`).
 */
import type { Bone } from 'three';
import type { Character } from './character';
import { shadowMapSize, ShadowRefresh } from './desktopShadow';
import { EdgeAntialiasing } from './edgeAntialiasing';
import { devicePixelsPerUnit, type SceneStage } from './sceneStage';

export interface StageDrawing {
  /** Draws one frame; `moving`: anything but breathing changes the picture. */
  draw(character: Character | null, moving: boolean): void;
}

class PlainDrawing implements StageDrawing {
  constructor(private readonly stage: SceneStage) {}

  draw(): void {
    this.stage.renderer.render(this.stage.scene, this.stage.camera);
  }
}

class DesktopDrawing implements StageDrawing {
  private readonly antialiasing: EdgeAntialiasing;
  private readonly refresh = new ShadowRefresh();
  private bones: Bone[] = [];
  private positions = new Float64Array(0);
  private boneSource: Character | null = null;

  constructor(private readonly stage: SceneStage) {
    this.antialiasing = new EdgeAntialiasing(stage.renderer);
    // The shadow map is rendered when `needsUpdate` is set, not on every render.
    stage.renderer.shadowMap.autoUpdate = false;
    stage.renderer.shadowMap.needsUpdate = true;
  }

  draw(character: Character | null, moving: boolean): void {
    const { renderer, camera, keyLight } = this.stage;
    const size = shadowMapSize(devicePixelsPerUnit(this.stage));
    if (keyLight.shadow.mapSize.x !== size) {
      keyLight.shadow.mapSize.set(size, size);
      keyLight.shadow.map?.dispose();
      keyLight.shadow.map = null;
      this.refresh.invalidate();
    }
    if (this.refresh.needed(this.posePoints(character), size, moving)) renderer.shadowMap.needsUpdate = true;
    this.antialiasing.render(this.stage.scene, camera);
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
