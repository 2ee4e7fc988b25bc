/**
 * What a test can learn when a page does not answer: whether the other page still does (the web engine and its
 * DevTools side alive), the state of the host process and the top of its main thread's stack. Written in full
 * to a file; the error's first line gets the short form, as a CI log's tail shows only that line.
 */
import { execFile } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { promisify } from 'node:util';

import type { PageSession } from './cdp';
import { processState } from './processes';

const run = promisify(execFile);

/** The main thread's frames, innermost first, as "function" names only. */
async function mainThreadFrames(pid: number): Promise<{ frames: string[]; full: string }> {
  try {
    const { stdout } = await run('gdb', ['-p', String(pid), '-batch', '-ex', 'thread 1', '-ex', 'bt 30', '-ex', 'thread apply all bt 8'], {
      timeout: 60_000,
      maxBuffer: 16 * 1024 * 1024,
    });
    const frames: string[] = [];
    // The main thread's own trace comes first; the other threads' follow under "Thread N" headings.
    const mainTrace = stdout.split(/\nThread \d+ /)[0];
    for (const line of mainTrace.split('\n').filter((l) => /^#\d+ /.test(l)).slice(0, 30)) {
      // "#5  0x… in ?? () from /usr/lib/…/swrast_dri.so" → "??@swrast_dri.so"; "#0  name (args) at file" → "name"
      const name = line.replace(/^#\d+\s+(0x[0-9a-f]+ in )?/, '').replace(/ ?\(.*$/, '');
      const library = / from (\S+)$/.exec(line)?.[1].split('/').at(-1);
      const frame = library ? `${name}@${library}` : name;
      if (frames.at(-1) !== frame) frames.push(frame);
    }
    return { frames, full: stdout };
  } catch (error) {
    return { frames: [], full: `gdb failed: ${error}` };
  }
}

/** Short report for the error message, the full one in a file whose path it names. */
export async function reportStuck(host: number | undefined, other: PageSession | undefined): Promise<string> {
  const parts: string[] = [];
  if (other) {
    const answered = await other.answers(5_000);
    parts.push(`the other page ${answered ? 'answers' : 'does not answer either'}`);
  }
  if (host === undefined) return parts.join('; ');
  const state = processState(host);
  parts.push(`host ${host} state ${state}`);
  if (state === 'gone') return parts.join('; ');
  const { frames, full } = await mainThreadFrames(host);
  const file = `/tmp/mossle-stuck-${host}-${Date.now()}.txt`;
  writeFileSync(file, full);
  parts.push(`host main thread: ${frames.slice(0, 12).join(' < ') || 'unknown'} (all threads in ${file})`);
  return parts.join('; ');
}
