/** major.minor.patch, optionally followed by "-" or "+" and anything (ignored). */
const VERSION = /^(\d+)\.(\d+)\.(\d+)(?:[-+].*)?$/s;

export const INVALID_VERSION = '线上版本号无效。';

function parts(text: string): [bigint, bigint, bigint] {
  const match = VERSION.exec(text);
  if (!match) throw new Error(INVALID_VERSION);
  return [BigInt(match[1]), BigInt(match[2]), BigInt(match[3])];
}

/**
 * Whether the online version is newer than the running one: major, then minor, then patch, as numbers.
 * Either text not of the form major.minor.patch fails with "线上版本号无效。".
 */
export function isNewerVersion(online: string, running: string): boolean {
  const a = parts(online);
  const b = parts(running);
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] > b[i];
  return false;
}
