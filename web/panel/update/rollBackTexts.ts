import type { RolledBackVersion } from '../../shared/platformServices';

const WHAT_HAPPENED: Record<RolledBackVersion['failure'], string> = {
  crashed: '新版本运行时崩溃了',
  exited: '新版本没能启动',
  hung: '新版本没有按时显示出来',
};

/** Told once, the first time the update page opens after a new version was switched back. */
export function rollBackNoticeText(notice: RolledBackVersion): string {
  const what = WHAT_HAPPENED[notice.failure] ?? WHAT_HAPPENED.crashed;
  return `上次升级到 ${notice.version} 后，${what}，已自动退回 ${notice.previous}。`;
}

/** Why a newer version is not offered. */
export function withheldText(version: string): string {
  return `新版本 ${version} 在这台电脑上没能正常运行，已经退回，不会再次提供。发布更新的版本后会再提示。`;
}
