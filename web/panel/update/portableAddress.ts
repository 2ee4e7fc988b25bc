export const INVALID_PORTABLE_ADDRESS = '新版 Windows 下载地址无效。';

const PORTABLE_PATH = /^\/mossle\/releases\/[0-9A-Za-z.+-]+\/windows-x86_64\/mossle-pet\.exe$/;

/**
 * The download address of a new portable program, checked against the manifest's address: https, the
 * same release host, the path /mossle/releases/<version>/windows-x86_64/mossle-pet.exe, and no user name,
 * password, query or fragment. An address that does not parse fails with the parser's message.
 */
export function portableDownloadAddress(url: unknown, manifestAddress: string): string {
  const parsed = new URL(url as string);
  const manifest = new URL(manifestAddress);
  const acceptable =
    parsed.protocol === 'https:' &&
    parsed.host === manifest.host &&
    PORTABLE_PATH.test(parsed.pathname) &&
    parsed.username === '' &&
    parsed.password === '' &&
    parsed.search === '' &&
    parsed.hash === '' &&
    !url!.toString().includes('?') &&
    !url!.toString().includes('#');
  if (!acceptable) throw new Error(INVALID_PORTABLE_ADDRESS);
  return parsed.href;
}
