import { MathUtils, Quaternion, Vector3, type Object3D } from 'three';
import { isLocomotionMode } from '../../desktop/locomotionModes';
import { MotionConstants } from '../../desktop/motionConstants';
import type { ActionDirector } from '../actions/actionDirector';
import type { Character } from '../model/character';
import type { DragState } from '../pointer/dragState';
import { groundFeet, solveFootPlant } from './footPlanting';
import { poseHead, type HeadLookAngles } from './headPose';
import type { LiftPhysics } from '../physics/liftPhysics';
import { RampedDrop, rampBoth, rampOut } from './layerRamps';
import { breathe, hangLimbs, hopHeight, idleStance, lowerWalkingHips, residualLegSwing, wave, waveWeight } from './poseLayers';
import { stepPreviewWalker } from '../actions/previewWalker';
import { capturePose, restorePose } from './skeletonPose';

const { damp } = MathUtils;
/** Lift height of a character picked up in the preview, before the pointer carries it. */
const PREVIEW_LIFT_HEIGHT = 0.55;
const SNAP = 0.00001;
const IDLE_WEIGHT_EPSILON = 0.0001;
const RESIDUAL_WEIGHT_EPSILON = 0.001;

export interface PoseComposerOptions {
  character: Character;
  root: Object3D;
  director: ActionDirector;
  lift: LiftPhysics;
  drag: DragState;
  look: HeadLookAngles;
  /** Half the width of the preview's walking area. */
  walkExtent: () => number;
  /** End of the pose block: orbit controls, drag anchor, guide line, elapsed read-out. */
  afterPose?: () => void;
}

/** Damps towards a target and lands on it exactly once close enough. */
function dampSnap(value: number, target: number, rate: number, dt: number): number {
  const next = damp(value, target, rate, dt);
  return Math.abs(next - target) < SNAP ? target : next;
}

/**
 * The per-frame pose: every layer is added afresh on top of the pose the mixer sampled, in a fixed order,
 * and the root group is placed, lifted, turned and grounded.
 */
export class PoseComposer {
  readonly options: PoseComposerOptions;
  idlePoseWeight = 1;
  dragTurn = 0;
  walkHeading = 0;
  /** Yaw from the lab's turn slider, radians. */
  turn = 0;
  /** The head's quaternion before the look, kept for the debug read-outs. */
  readonly headBeforeLook = new Quaternion();
  /** Weights of the layers that ramp out when they end (layerRamps), as drawn in the last frame. */
  readonly layerWeights = { walkingHips: 0, wave: 0, hanging: 0, grounding: 0 };
  /** Lift height set to 0 at once (a landing, a fall in desktop mode) that is still drawn, going down. */
  private readonly liftDrop = new RampedDrop();
  private liftBefore = 0;
  /** The lift height drawn in the last frame: the body's, plus what is left of a drop to 0. */
  liftDrawn = 0;

  constructor(options: PoseComposerOptions) {
    this.options = options;
  }

  frame(delta: number, rawDelta: number): void {
    const { character, root, director, lift, drag, look } = this.options;
    const { bones, sampledPose, restPose, model, feet, headBone, headTilt } = character;
    const body = director.body;
    const dt = director.paused ? 0 : delta;
    const animDelta = director.paused ? 0 : delta * director.speed;

    director.keepElapsed(rawDelta);
    restorePose(bones, sampledPose);
    director.advanceClips(delta, animDelta);
    stepPreviewWalker(director, animDelta, this.options.walkExtent());
    capturePose(bones, sampledPose);

    const { time } = director;
    const weights = this.layerWeights;
    weights.walkingHips = rampOut(weights.walkingHips, isLocomotionMode(director.mode) ? 1 : 0, dt);
    if (weights.walkingHips > 0) lowerWalkingHips(bones, restPose, weights.walkingHips);
    if (director.mode === 'breath') breathe(bones, time);
    weights.wave = rampOut(weights.wave, director.mode === 'wave' ? waveWeight(director.modeTime) : 0, dt);
    if (weights.wave > 0) wave(bones, time, weights.wave);

    const lifting = director.mode === 'lift';
    const liftTarget = lifting ? (drag.dragging && drag.dragHeight !== null ? drag.dragHeight : PREVIEW_LIFT_HEIGHT) : 0;
    // An action that set the lift height to 0 at once: the drawn height follows within 0.2 s.
    this.liftDrop.add(this.liftBefore - body.lift);
    const liftRate = liftTarget > body.lift || director.desktop ? 7 : 3;
    body.lift = damp(body.lift, liftTarget, liftRate, dt);
    this.liftBefore = body.lift;
    this.liftDrawn = body.lift + this.liftDrop.advance(dt);

    lift.update(dt, lifting);
    const w = lift.weight;

    root.position.y = this.liftDrawn;
    root.rotation.z = lift.roll + 0.025 * w * Math.sin(2.8 * time);
    root.rotation.x = lift.pitch;

    const turnTarget = lifting && drag.dragging ? drag.dragTurnTarget : 0;
    this.dragTurn = dampSnap(this.dragTurn, turnTarget, 12, dt);
    this.walkHeading = dampSnap(this.walkHeading, director.walkHeadingTarget, 10, dt);
    root.rotation.y = this.turn + this.dragTurn + this.walkHeading;

    this.idlePoseWeight = damp(this.idlePoseWeight, director.mode === 'breath' ? 1 : 0, 10, animDelta);
    if (this.idlePoseWeight > IDLE_WEIGHT_EPSILON) idleStance(bones, root, this.idlePoseWeight);

    weights.hanging = rampBoth(weights.hanging, lifting ? 1 : 0, dt);
    if (weights.hanging > 0) hangLimbs(bones, root, time, lift, weights.hanging);

    if (director.mode === 'jump') root.position.y += hopHeight(director.modeTime, MotionConstants.jumpDuration);
    director.runTransitions();

    const mode = director.mode;
    // While the hanging limbs ramp out they carry the legs' swing themselves.
    const residual = w * (1 - weights.hanging);
    if (mode !== 'lift' && mode !== 'fall' && mode !== 'land' && !isLocomotionMode(mode) && residual > RESIDUAL_WEIGHT_EPSILON) {
      residualLegSwing(bones, root, lift, residual);
    }

    if (headBone && headTilt) {
      poseHead(model, headBone, { tilt: headTilt, weight: w, pitch: lift.pitch, look }, this.headBeforeLook);
    }

    if (isLocomotionMode(mode)) solveFootPlant(root, feet);
    weights.grounding = rampOut(weights.grounding, mode === 'breath' || mode === 'fall' || mode === 'land' ? 1 : 0, dt);
    if (weights.grounding > 0 && feet.length > 0) groundFeet(model, root, feet, weights.grounding);

    this.options.afterPose?.();
  }

  /** The lab's reset view: no turn of any kind. */
  resetTurns(): void {
    this.turn = 0;
    this.dragTurn = 0;
    this.walkHeading = 0;
    this.options.drag.dragTurnTarget = 0;
    this.options.director.walkHeadingTarget = 0;
  }

  /**
   * World positions of feet and hands in the current pose (`adjusted`) and with the sampled clip rotations only
   * (`sampled`); the pose is left as it was.
   */
  idlePoseComparison(): { sampled: Record<string, number[]>; adjusted: Record<string, number[]> } {
    const { model, bones, sampledPose } = this.options.character;
    const names = ['foot.L', 'foot.R', 'hand.L', 'hand.R'];
    const positions = (): Record<string, number[]> => {
      const result: Record<string, number[]> = {};
      for (const name of names) {
        const bone = bones.boneByName(name);
        if (bone) result[name.replace(/\./g, '')] = bone.getWorldPosition(new Vector3()).toArray();
      }
      return result;
    };
    model.updateWorldMatrix(true, true);
    const adjusted = positions();
    const saved = new Map<string, Quaternion>();
    for (const [name, record] of sampledPose) {
      const bone = bones.bones.get(name);
      if (!bone) continue;
      saved.set(name, bone.quaternion.clone());
      bone.quaternion.copy(record.quaternion);
    }
    model.updateWorldMatrix(true, true);
    const sampled = positions();
    for (const [name, quaternion] of saved) bones.bones.get(name)!.quaternion.copy(quaternion);
    model.updateWorldMatrix(true, true);
    return { sampled, adjusted };
  }
}
