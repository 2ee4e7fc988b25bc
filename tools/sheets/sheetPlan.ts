/**
 * What the contact sheets show: pure data shared by the Node driver and the page that draws them.
 */
import type { Overlay } from './page/sceneOverlays';

export type View = 'front' | 'threeQuarter' | 'side' | 'back' | 'backThreeQuarter' | 'rightSide' | 'top' | 'low';

export interface SheetCell {
  readonly label: string;
  readonly view: View;
  /** Clip to pose from; none = bind pose. */
  readonly clip?: string;
  readonly time?: number;
  /** Vertical extent of the camera (scene units) and its look-at height. */
  readonly frame?: { readonly height: number; readonly centerY: number; readonly centerX?: number };
  /** A procedural layer of the scene applied over the clip. */
  readonly overlay?: Overlay;
}

export interface Sheet {
  readonly name: string;
  readonly title: string;
  readonly columns: number;
  readonly cellWidth: number;
  readonly cellHeight: number;
  /** Colour every mesh differently instead of the scene's plain material. */
  readonly debugColours?: boolean;
  /** Paint the shipped garment catalogue, as the pet does. */
  readonly garments?: boolean;
  /** Draw the projected face on the head. */
  readonly face?: boolean;
  readonly background?: string;
  readonly cells: readonly SheetCell[];
}

export const CLIP_DURATIONS: Readonly<Record<string, number>> = {
  Idle_Loop: 2.5,
  Walk_Loop: 32 / 24,
  Jog_Fwd_Loop: 22 / 24,
  Dance_Loop: 1,
  Sitting_Idle_Loop: 40 / 24,
  Jump_Start: 32 / 24,
  Jump_Loop: 2.5,
  Jump_Land: 1.25,
  Crouch_Idle_Loop: 70 / 24,
  Idle_Talking_Loop: 70 / 24,
};

const VIEWS: readonly View[] = ['front', 'threeQuarter', 'side', 'back'];
const FULL = { height: 3.7, centerY: 1.55 };

function clipSheet(clip: string, times: readonly number[]): Sheet {
  const row = (view: View) => times.map((time) => ({ label: `${time.toFixed(3)} s`, view, clip, time, frame: FULL }));
  return {
    name: `clip-${clip}`,
    title: clip,
    columns: times.length,
    cellWidth: 200,
    cellHeight: 260,
    face: true,
    garments: true,
    cells: [...row('threeQuarter'), ...row('side'), ...row('back')],
  };
}

function evenTimes(duration: number, count: number): number[] {
  return Array.from({ length: count }, (_, i) => Math.round(((duration * i) / count) * 1000) / 1000);
}

/** Poses that stress the skin: close-ups of shoulders, hips, knees and neck at clip extremes. */
const STRESS: readonly [string, number, View, number, number][] = [
  ['Walk_Loop', 0.333, 'side', 1.4, 0.6],
  ['Walk_Loop', 0.333, 'front', 1.4, 0.9],
  ['Jog_Fwd_Loop', 0.23, 'side', 1.6, 0.8],
  ['Dance_Loop', 0.25, 'front', 1.6, 1.0],
  ['Jump_Land', 0.2, 'side', 1.6, 0.6],
  ['Jump_Land', 0.2, 'front', 1.6, 0.6],
  ['Crouch_Idle_Loop', 1.0, 'threeQuarter', 1.6, 0.7],
  ['Sitting_Idle_Loop', 0.5, 'side', 1.6, 0.6],
  ['Jump_Loop', 0.7, 'front', 1.6, 1.1],
  ['Jump_Loop', 0.2, 'side', 1.6, 0.7],
  ['Idle_Talking_Loop', 1.5, 'threeQuarter', 1.4, 1.1],
  ['Jump_Start', 0.45, 'side', 1.6, 0.7],
];

const SHOULDERS: readonly [string, number, View][] = [
  ['Jump_Loop', 0.575, 'front'],
  ['Jump_Loop', 0.575, 'back'],
  ['Jump_Loop', 0.575, 'threeQuarter'],
  ['Dance_Loop', 0.25, 'front'],
  ['Dance_Loop', 0.25, 'back'],
  ['Idle_Talking_Loop', 1.5, 'front'],
  ['Idle_Loop', 0, 'front'],
  ['Idle_Loop', 0, 'side'],
  ['Jog_Fwd_Loop', 0.23, 'side'],
  ['Sitting_Idle_Loop', 0.5, 'threeQuarter'],
];

const LEGS: readonly [string, number, View][] = [
  ['Crouch_Idle_Loop', 1, 'front'],
  ['Crouch_Idle_Loop', 1, 'side'],
  ['Sitting_Idle_Loop', 0.5, 'side'],
  ['Sitting_Idle_Loop', 0.5, 'front'],
  ['Jog_Fwd_Loop', 0.23, 'side'],
  ['Walk_Loop', 0.333, 'front'],
  ['Jump_Land', 0.15, 'side'],
  ['Jump_Land', 0.15, 'front'],
  ['Jump_Loop', 0.575, 'side'],
  ['Walk_Loop', 0.6, 'side'],
];

function closeUps(list: readonly [string, number, View][], centerY: number): SheetCell[] {
  return list.map(([clip, time, view]) => ({ label: `${clip} ${time} ${view}`, view, clip, time, frame: { height: 1.35, centerY } }));
}

export const SHEETS: readonly Sheet[] = [
  {
    name: 'views',
    title: 'bind pose, plain material',
    columns: 4,
    cellWidth: 360,
    cellHeight: 460,
    cells: VIEWS.map((view) => ({ label: view, view, frame: FULL })),
  },
  {
    name: 'views-face',
    title: 'idle with the projected face',
    columns: 4,
    cellWidth: 360,
    cellHeight: 460,
    face: true,
    cells: VIEWS.map((view) => ({ label: view, view, clip: 'Idle_Loop', time: 0, frame: FULL })),
  },
  {
    name: 'colours',
    title: 'the garment catalogue painted on, idle',
    columns: 4,
    cellWidth: 360,
    cellHeight: 460,
    face: true,
    garments: true,
    cells: [
      ...VIEWS.map((view) => ({ label: view, view, clip: 'Idle_Loop', time: 0, frame: FULL })),
      ...(['backThreeQuarter', 'rightSide', 'top', 'low'] as View[]).map((view) => ({ label: view, view, clip: 'Idle_Loop', time: 0, frame: FULL })),
    ],
  },
  {
    name: 'colours-close',
    title: 'garment details close up: chest, pockets and hem, boots, back',
    columns: 4,
    cellWidth: 360,
    cellHeight: 360,
    face: true,
    garments: true,
    cells: [
      { label: 'chest front', view: 'front', clip: 'Idle_Loop', time: 0, frame: { height: 0.8, centerY: 1.0 } },
      { label: 'hem front', view: 'front', clip: 'Idle_Loop', time: 0, frame: { height: 0.8, centerY: 0.45 } },
      { label: 'boots front', view: 'front', clip: 'Idle_Loop', time: 0, frame: { height: 0.6, centerY: 0.2 } },
      { label: 'boots 3/4', view: 'threeQuarter', clip: 'Idle_Loop', time: 0, frame: { height: 0.6, centerY: 0.2 } },
      { label: 'coat back', view: 'back', clip: 'Idle_Loop', time: 0, frame: { height: 1.2, centerY: 0.8 } },
      { label: 'coat side', view: 'side', clip: 'Idle_Loop', time: 0, frame: { height: 1.2, centerY: 0.8 } },
      { label: 'head back', view: 'back', clip: 'Idle_Loop', time: 0, frame: { height: 2.0, centerY: 2.2 } },
      { label: 'head 3/4 back', view: 'backThreeQuarter', clip: 'Idle_Loop', time: 0, frame: { height: 2.0, centerY: 2.2 } },
    ],
  },
  {
    name: 'debug',
    title: 'one colour per mesh',
    columns: 4,
    cellWidth: 360,
    cellHeight: 460,
    debugColours: true,
    cells: [...VIEWS.map((view) => ({ label: view, view, frame: FULL })), ...(['top', 'low', 'rightSide'] as View[]).map((view) => ({ label: view, view, frame: FULL })), { label: 'walk 0.33', view: 'threeQuarter', clip: 'Walk_Loop', time: 0.333, frame: FULL }],
  },
  ...(
    [
      ['desktop', '#6f8fa8'],
      ['desktop-dark', '#1e1f22'],
      ['desktop-white', '#ffffff'],
    ] as const
  ).map(([name, background]) => ({
    name,
    title: `desktop size: 391 px window height (frustum 5.6) on ${background}`,
    columns: 6,
    cellWidth: 320,
    cellHeight: 391,
    face: true,
    garments: true,
    background,
    cells: (
      [
        ['Idle_Loop', 0.6],
        ['Walk_Loop', 0.2],
        ['Dance_Loop', 0.25],
        ['Jump_Loop', 0.7],
        ['Jump_Land', 0.15],
        ['Idle_Talking_Loop', 1.2],
      ] as const
    ).map(([clip, time]) => ({ label: clip, view: 'front' as View, clip, time, frame: { height: 5.6, centerY: 2.45 - 1.0 } })),
  })),
  {
    name: 'stress',
    title: 'close-ups at extreme poses',
    columns: 6,
    cellWidth: 260,
    cellHeight: 260,
    cells: STRESS.map(([clip, time, view, height, centerY]) => ({ label: `${clip} ${time}`, view, clip, time, frame: { height, centerY } })),
  },
  {
    name: 'overlays',
    title: "the scene's procedural layers over Idle_Loop: wave, hanging when lifted, head look",
    face: true,
    columns: 5,
    cellWidth: 280,
    cellHeight: 340,
    cells: [
      { label: 'wave 0.0', view: 'front', clip: 'Idle_Loop', time: 0, overlay: { kind: 'wave', time: 0 }, frame: FULL },
      { label: 'wave 0.26', view: 'front', clip: 'Idle_Loop', time: 0.26, overlay: { kind: 'wave', time: 0.26 }, frame: FULL },
      { label: 'wave 3/4', view: 'threeQuarter', clip: 'Idle_Loop', time: 0.26, overlay: { kind: 'wave', time: 0.26 }, frame: FULL },
      { label: 'wave back', view: 'back', clip: 'Idle_Loop', time: 0.26, overlay: { kind: 'wave', time: 0.26 }, frame: FULL },
      { label: 'look 20° / 15°', view: 'front', clip: 'Idle_Loop', time: 0, overlay: { kind: 'look', yawDegrees: 20, pitchDegrees: -15 }, frame: FULL },
      { label: 'lift, legs swung +', view: 'front', clip: 'Idle_Loop', time: 0.3, overlay: { kind: 'lift', time: 0.3, roll: 0.4538, pitch: 0.36 }, frame: FULL },
      { label: 'lift, legs swung −', view: 'front', clip: 'Idle_Loop', time: 0.9, overlay: { kind: 'lift', time: 0.9, roll: -0.4538, pitch: -0.36 }, frame: FULL },
      { label: 'lift side +', view: 'side', clip: 'Idle_Loop', time: 0.3, overlay: { kind: 'lift', time: 0.3, roll: 0.4538, pitch: 0.36 }, frame: FULL },
      { label: 'lift side −', view: 'side', clip: 'Idle_Loop', time: 0.9, overlay: { kind: 'lift', time: 0.9, roll: -0.4538, pitch: -0.36 }, frame: FULL },
      { label: 'look −20° / 15°', view: 'threeQuarter', clip: 'Idle_Loop', time: 0, overlay: { kind: 'look', yawDegrees: -20, pitchDegrees: 15 }, frame: FULL },
    ],
  },
  { name: 'shoulders', title: 'shoulders and arms at extreme poses', debugColours: true, columns: 5, cellWidth: 300, cellHeight: 300, cells: closeUps(SHOULDERS, 1.0) },
  {
    name: 'torso',
    title: 'torso close-up (debug colours)',
    debugColours: true,
    columns: 3,
    cellWidth: 400,
    cellHeight: 400,
    cells: (['front', 'threeQuarter', 'back'] as View[]).map((view) => ({ label: view, view, clip: 'Idle_Loop', time: 0, frame: { height: 0.8, centerY: 0.95 } })),
  },
  { name: 'legs', title: 'hips, knees and feet at extreme poses', debugColours: true, columns: 5, cellWidth: 300, cellHeight: 300, cells: closeUps(LEGS, 0.45) },
  {
    name: 'feet',
    title: 'boots and soles close up, every clip (side, front, back)',
    columns: 10,
    cellWidth: 200,
    cellHeight: 200,
    garments: true,
    cells: (['side', 'front', 'back'] as View[]).flatMap((view) =>
      Object.entries(CLIP_DURATIONS).map(([clip, duration]) => ({
        label: `${clip.replace(/_Loop$/, '')} ${(duration * 0.3).toFixed(2)}`,
        view,
        clip,
        time: Math.round(duration * 0.3 * 1000) / 1000,
        frame: { height: 0.75, centerY: 0.25 },
      })),
    ),
  },
  ...Object.entries(CLIP_DURATIONS).map(([clip, duration]) => clipSheet(clip, evenTimes(duration, 8))),
];
