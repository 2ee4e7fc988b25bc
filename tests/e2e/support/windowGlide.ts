/**
 * Moves a window at a steady speed, as a user dragging it would: one xdotool process making a move every 20 ms
 * (less the time each move takes it), from one place to another in a straight line.
 */
import { spawn } from 'node:child_process';

import type { X11 } from './x11';

/** Time between two moves, seconds. */
export const GLIDE_STEP_SECONDS = 0.02;

export interface GlidePoint {
  x: number;
  y: number;
}

/** The number of moves a glide of this length at this speed takes. */
export function glideSteps(from: GlidePoint, to: GlidePoint, speed: number): number {
  return Math.max(1, Math.round(Math.hypot(to.x - from.x, to.y - from.y) / (speed * GLIDE_STEP_SECONDS)));
}

/**
 * Glides window `id` (its frame's top-left corner) from `from` to `to` at `speed` pixels per second;
 * `overheadSeconds`: what one xdotool move costs (learnt from earlier glides), taken off each pause.
 */
export function glideWindow(x11: X11, id: number, from: GlidePoint, to: GlidePoint, speed: number, overheadSeconds = 0.005): Promise<void> {
  const steps = glideSteps(from, to, speed);
  const pause = Math.max(0, GLIDE_STEP_SECONDS - overheadSeconds).toFixed(4);
  const args: string[] = [];
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    // --sync: without it xdotool sends its moves in one batch at exit.
    args.push('windowmove', '--sync', String(id), String(x), String(y));
    if (i < steps) args.push('sleep', pause);
  }
  return new Promise((resolve, reject) => {
    const child = spawn('xdotool', args, { env: x11.env, stdio: 'ignore' });
    child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`xdotool exited with ${code}`))));
  });
}
