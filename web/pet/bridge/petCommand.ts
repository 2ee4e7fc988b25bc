import { isPetSize } from './petSettings';
import { CommandActions, FollowModes, type CommandAction, type FollowMode } from './sceneBridge';

/** A message from the menu panel, relayed by the host as "pet-command". */
export type PetCommand =
  | { type: 'status' }
  | { type: 'size'; width: number }
  | { type: 'follow'; mode: FollowMode }
  | { type: 'mirror'; enabled: boolean }
  | { type: 'topmost'; enabled: boolean }
  | { type: 'gravity'; enabled: boolean }
  | { type: 'reset' }
  | { type: 'action'; action: CommandAction }
  | { type: 'pause'; paused: boolean };

/** A known command whose condition failed: it changes nothing, but the panel still gets a status. */
export const REFUSED = 'refused';

/**
 * Reads a relayed payload: the command, `REFUSED`, or null for anything that is not a command of a known type
 * (ignored without an answer). Flags are taken as truth values.
 */
export function readPetCommand(payload: unknown): PetCommand | typeof REFUSED | null {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const fields = payload as Record<string, unknown>;
  switch (fields.type) {
    case 'status':
    case 'reset':
      return { type: fields.type };
    case 'size':
      return isPetSize(fields.width) ? { type: 'size', width: fields.width } : REFUSED;
    case 'follow':
      return FollowModes.includes(fields.mode as FollowMode) ? { type: 'follow', mode: fields.mode as FollowMode } : REFUSED;
    case 'mirror':
    case 'topmost':
    case 'gravity':
      return { type: fields.type, enabled: Boolean(fields.enabled) };
    case 'action':
      return CommandActions.includes(fields.action as CommandAction) ? { type: 'action', action: fields.action as CommandAction } : REFUSED;
    case 'pause':
      return { type: 'pause', paused: Boolean(fields.paused) };
    default:
      return null;
  }
}
