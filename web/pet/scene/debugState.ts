import { Vector3, type OrthographicCamera, type Object3D } from 'three';
import type { ActionDirector } from './actions/actionDirector';
import type { Character } from './model/character';
import type { DragState } from './pointer/dragState';
import type { GripScreenPoint } from './pointer/gripPoint';
import { HEAD_TILT_DEGREES } from './pose/headPose';
import type { LiftPhysics, LiftSnapshot } from './physics/liftPhysics';
import type { PoseComposer } from './pose/poseComposer';
import type { DrawCounts } from './stage/stageDrawing';

export interface ProjectionReadout {
  samples: number;
  points: number;
  sampledVertices: number;
  costMs: number;
  peakCostMs: number;
  bits: string | null;
}

export interface DebugSources {
  director: ActionDirector;
  lift: LiftPhysics;
  drag: DragState;
  root: Object3D;
  camera: OrthographicCamera;
  character: Character | null;
  composer: PoseComposer | null;
  stageSize: [number, number];
  viewportResizes: number;
  characterProjection: ProjectionReadout | null;
  grip: GripScreenPoint | null;
  eyes: unknown;
  framesDrawn: DrawCounts;
}

const round = (values: ArrayLike<number>): number[] => Array.from(values);

/** The scene's state in one record, for tests and debugging (`window.petDebug.getState`). */
export function debugState(sources: DebugSources): Record<string, unknown> {
  const { director, lift, drag, root, camera, character, composer } = sources;
  const current = director.current;
  const bones: Record<string, number[]> = {};
  let hipWorld: number[] | null = null;
  let headPose: Record<string, unknown> | null = null;
  if (character) {
    for (const [name, bone] of character.bones.bones) bones[name] = bone.quaternion.toArray();
    const hips = character.bones.boneByName('hips');
    hipWorld = hips ? hips.getWorldPosition(new Vector3()).toArray() : null;
    const head = character.headBone;
    if (head && character.headTilt) {
      const sampled = character.sampledPose.get(head.name);
      headPose = {
        tiltDegrees: HEAD_TILT_DEGREES,
        sampled: sampled ? sampled.quaternion.toArray() : null,
        offset: character.headTilt.toArray(),
        hangingWeight: lift.weight,
        adjusted: head.quaternion.toArray(),
      };
    }
  }
  const liftSnapshot: LiftSnapshot = lift.snapshot();
  return {
    mode: director.mode,
    time: director.time,
    modeTime: director.modeTime,
    clip: current ? current.getClip().name : null,
    clipTime: current ? current.time : null,
    actionElapsed: director.actionElapsed,
    paused: director.paused,
    animationTimeScale: director.clipTimeScale,
    lift: director.body.lift,
    webReturnX: director.webReturnX,
    characterProjection: sources.characterProjection,
    grip: sources.grip,
    liftPhysics: liftSnapshot,
    hipWorld,
    gestureId: drag.gestureActive ? drag.gestureId : null,
    dragging: drag.dragging,
    root: round(root.position.toArray()),
    rootRotation: [root.rotation.x, root.rotation.y, root.rotation.z],
    dragTurnTarget: drag.dragTurnTarget,
    automaticWalk: director.automaticWalk,
    walkHeadingTarget: director.walkHeadingTarget,
    idlePoseWeight: composer ? composer.idlePoseWeight : 1,
    hair: character?.hair ? character.hair.snapshot() : undefined,
    headPose,
    rootScale: root.scale.toArray(),
    modelScale: character ? character.model.scale.toArray() : null,
    cameraZoom: camera.zoom,
    cameraPosition: camera.position.toArray(),
    stageSize: sources.stageSize,
    viewportResizes: sources.viewportResizes,
    eyes: sources.eyes,
    framesDrawn: { ...sources.framesDrawn },
    bones,
  };
}
