/** What an update flow reports to the page, phase by phase. */
export type UpdatePhase = 'checking' | 'available' | 'current' | 'downloading' | 'installing' | 'restarting' | 'error';

export type UpdateState =
  | { phase: 'checking' | 'current' | 'installing' | 'restarting' }
  | { phase: 'available'; version: string; notes: string }
  | { phase: 'downloading'; percent?: number; downloaded?: number }
  | { phase: 'error'; message: string };

/** The phases in which a flow is working. */
export const BUSY_PHASES: ReadonlySet<UpdatePhase> = new Set(['checking', 'downloading', 'installing', 'restarting']);

/** Shown in place of empty release notes. */
export const NO_NOTES = '此版本未提供更新说明。';

/** Where the update manifest is, and whether it has been set at all. */
export interface UpdateSource {
  readonly endpoint: string;
  readonly configured: boolean;
}

export function updateSource(endpoint: string): UpdateSource {
  return Object.freeze({ endpoint, configured: endpoint.length > 0 });
}

/** The message of anything thrown: an error's message, or the thing itself as text. */
export function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}
