/**
 * The landing page's download entries and how their addresses are made. The download host is a build
 * setting (`MOSSLE_DOWNLOAD_HOST`); the paths and file names below are fixed per release.
 */
import { APP_VERSION } from '../shared/version.ts';

export interface DownloadEntry {
  readonly title: string;
  readonly note: string;
  /** Folder on the download host, with leading and trailing "/". */
  readonly folder: string;
  readonly file: string;
  /** Offered as a file download (the browser saves it instead of opening it). */
  readonly download: boolean;
}

const RELEASES = `/mossle/releases/${APP_VERSION}`;

export const DownloadEntries: readonly DownloadEntry[] = Object.freeze([
  {
    title: 'Windows',
    note: '免安装 · 部分 Windows 安全策略会拦截未签名程序',
    folder: `${RELEASES}/windows-x86_64/`,
    file: 'mossle-pet.exe',
    download: true,
  },
  {
    title: 'macOS · Apple Silicon',
    note: 'M 系列芯片 · DMG',
    folder: `${RELEASES}/darwin-aarch64/`,
    file: `Mossle_${APP_VERSION}_aarch64.dmg`,
    download: false,
  },
  {
    title: 'macOS · Intel',
    note: 'Intel 芯片 · DMG',
    folder: `${RELEASES}/darwin-x86_64/`,
    file: `Mossle_${APP_VERSION}_x64.dmg`,
    download: false,
  },
  // The two Linux files that scripts/release.sh makes, where it says to publish them.
  {
    title: 'Linux · Debian / Ubuntu',
    note: '64 位 · .deb 软件包 · 用 apt 安装，随 apt 更新',
    folder: `${RELEASES}/linux-x86_64/`,
    file: `mossle_${APP_VERSION}_amd64.deb`,
    download: true,
  },
  {
    title: 'Linux · 压缩包',
    note: '64 位 · 免安装 · 解压后运行其中的 mossle',
    folder: `${RELEASES}/linux-x86_64/`,
    file: `mossle-${APP_VERSION}-linux-x86_64.tar.gz`,
    download: true,
  },
]);

export const DEFAULT_DOWNLOAD_HOST = 'https://download.mossle.app';

/**
 * The download host as the links use it: an http or https origin (scheme, host and an optional port),
 * without a trailing "/". Anything else (a path, a query, another scheme) is refused, so a mistyped
 * setting fails the build instead of shipping broken links.
 */
export function downloadHost(setting: string | undefined): string {
  const text = (setting ?? '').trim() || DEFAULT_DOWNLOAD_HOST;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`下载主机无效：${text}`);
  }
  const bare = url.pathname === '/' && !url.search && !url.hash && !url.username && !url.password;
  if ((url.protocol !== 'https:' && url.protocol !== 'http:') || !bare) {
    throw new Error(`下载主机应为 http(s)://主机[:端口]：${text}`);
  }
  return url.origin;
}

/** The entry's address on the host: its folder followed by the percent-encoded file name. */
export function downloadHref(host: string, entry: DownloadEntry): string {
  return `${host}${entry.folder}${encodeURIComponent(entry.file)}`;
}
