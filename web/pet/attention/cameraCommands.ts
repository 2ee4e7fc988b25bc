/** What one accepted camera command asks for: a follow mode to switch to and a mirror setting, each optional. */
export interface CameraCommandPlan {
  id: number;
  /** Handed to the follow-mode switch as it came (an unknown mode is then ignored there). */
  followMode?: unknown;
  mirror?: boolean;
}

/**
 * Applies the bridge's camera commands in order: a command with an id below the last applied one is stale and
 * ignored (an equal id applies again). `mode`, when present, wins over the older `enabled` switch.
 */
export class CameraCommands {
  /** The id of the last camera command applied. */
  commandId = 0;

  accept(command: unknown): CameraCommandPlan | null {
    if (typeof command !== 'object' || command === null) return null;
    const { id, mode, enabled, mirror } = command as Record<string, unknown>;
    if (!Number.isSafeInteger(id) || (id as number) < this.commandId) return null;
    this.commandId = id as number;
    const plan: CameraCommandPlan = { id: this.commandId };
    if (mode !== undefined) plan.followMode = mode;
    else if (typeof enabled === 'boolean') plan.followMode = enabled ? 'camera' : 'off';
    if (typeof mirror === 'boolean') plan.mirror = mirror;
    return plan;
  }
}
