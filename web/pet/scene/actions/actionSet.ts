/** The character's named actions: what the lab shows for each and which clip of the model plays it. */

export type ActionName = 'breath' | 'walk' | 'lift' | 'dance' | 'jump' | 'wave' | 'fall' | 'land';

export const ActionTitles: Readonly<Record<ActionName, string>> = Object.freeze({
  breath: '呼吸待机',
  walk: '轻快走路',
  lift: '被拎起来',
  dance: '开心跳舞',
  jump: '原地跳跃',
  wave: '挥手招呼',
  fall: '下落',
  land: '落地缓冲',
});

export const ActionDescriptions: Readonly<Record<ActionName, string>> = Object.freeze({
  breath: '轻轻呼吸，偶尔晃晃身体。',
  walk: '沿地面走动，双臂自然交替摆动。',
  lift: '悬空晃动，双腿轻轻挣扎。',
  dance: '给平凡的一天加一点快乐。',
  jump: '蓄力、起跳，再稳稳落地。',
  wave: '抬起手，和你打个招呼。',
  fall: '复用跳跃下降姿势，等待实际着地。',
  land: '复用跳跃落地动作，脚底贴合地面。',
});

export const ActionClips: Readonly<Record<ActionName, string>> = Object.freeze({
  breath: 'Idle_Loop',
  walk: 'Walk_Loop',
  lift: 'Idle_Loop',
  dance: 'Dance_Loop',
  jump: 'Jump_Loop',
  wave: 'Idle_Loop',
  fall: 'Jump_Loop',
  land: 'Jump_Land',
});

/** Credit line of the clip library the model's clips come from. */
export const CLIP_CREDIT = 'Mossle 动作库 · CC0 动作';
const ADAPTED_SOURCE = '适配动作 + 程序叠加';

export function sourceLabel(action: ActionName): string {
  return action === 'lift' || action === 'wave' || action === 'breath' ? ADAPTED_SOURCE : CLIP_CREDIT;
}

export function isAction(name: unknown): name is ActionName {
  return typeof name === 'string' && Object.prototype.hasOwnProperty.call(ActionTitles, name);
}

/** Actions whose clip is held at a computed pose instead of playing. */
export function isHeldPose(action: ActionName): action is 'fall' | 'land' {
  return action === 'fall' || action === 'land';
}

/** Playback speed as the lab shows it: two decimals, one trailing "0" dropped, then "×" (1 → "1.0×"). */
export function formatSpeed(value: number): string {
  const text = value.toFixed(2);
  return `${text.endsWith('0') ? text.slice(0, -1) : text}×`;
}
