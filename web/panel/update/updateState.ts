/**
 * What an update flow reports to the page, phase by phase. Besides the usual phases: "withheld", a newer
 * version that is not offered because it failed its trial on this computer, and "unavailable", a build that
 * does not update itself (nothing to check, nothing to retry).
 */
export type UpdatePhase =
  | 'checking'
  | 'available'
  | 'current'
  | 'withheld'
  | 'downloading'
  | 'installing'
  | 'restarting'
  | 'unavailable'
  | 'error';

export type UpdateState =
  | { phase: 'checking' | 'current' | 'installing' | 'restarting' }
  | { phase: 'available'; version: string; notes: string }
  | { phase: 'withheld'; version: string }
  | { phase: 'downloading'; percent?: number; downloaded?: number }
  | { phase: 'unavailable' | 'error'; message: string };

/** The phases in which a flow is working. */
export const BUSY_PHASES: ReadonlySet<UpdatePhase> = new Set(['checking', 'downloading', 'installing', 'restarting']);

/** Shown in place of empty release notes. */
export const NO_NOTES = '此版本未提供更新说明。';

/** Where the update manifest is, whether it has been set at all, and whether the system's packages update this build. */
export interface UpdateSource {
  readonly endpoint: string;
  readonly configured: boolean;
  readonly packageManaged: boolean;
}

export function updateSource(endpoint: string, packageManaged = false): UpdateSource {
  return Object.freeze({ endpoint, configured: endpoint.length > 0, packageManaged });
}

/** A build without an update address. */
export const NOT_UPDATING = '这个版本不会自动更新。需要新版本时，请从 Mossle 的下载页面获取。';
/** A build installed by the system's package manager. */
export const PACKAGE_MANAGED = '这个版本由系统的软件包管理器安装，更新也通过它进行（例如 sudo apt upgrade）。';

/** Why a build does not update itself, or nothing when it does. */
export function whyNotUpdating(source: UpdateSource): string | undefined {
  if (source.packageManaged) return PACKAGE_MANAGED;
  return source.configured ? undefined : NOT_UPDATING;
}

/** The message of anything thrown: an error's message, or the thing itself as text. */
export function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}
