/**
 * The application's processes as the system sees them: its descendants, and the web engine's renderer
 * process of one page (found by pausing each renderer in turn and seeing which page stops answering).
 */
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import type { MossleApp } from './mossleApp';
import type { PageSession } from './cdp';
import { waitFor } from './x11';

export function parentOf(pid: number): number | undefined {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return undefined;
  }
}

export function commandLine(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ').trim();
  } catch {
    return '';
  }
}

/** Every living descendant of a process. */
export function descendants(pid: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const parent = parentOf(Number(entry));
    if (parent !== undefined) children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
  }
  const found: number[] = [];
  for (const todo = [pid]; todo.length; ) {
    for (const child of children.get(todo.pop()!) ?? []) {
      found.push(child);
      todo.push(child);
    }
  }
  return found;
}

/** The web engine's renderer processes: forked by its zygote, so they carry the zygote's command line. */
export function rendererProcesses(app: MossleApp): number[] {
  const engine = descendants(app.process.pid!).filter((pid) => commandLine(pid).includes('QtWebEngineProcess'));
  return engine.filter((pid) => /--type=renderer/.test(commandLine(pid)) || engine.includes(parentOf(pid) ?? -1));
}

/** Whether the page answers an evaluation within `ms`. */
async function answers(page: PageSession, ms: number): Promise<boolean> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<boolean>((resolve) => (timer = setTimeout(() => resolve(false), ms)));
  const answered = await Promise.race([page.evaluate('1').then(() => true, () => false), late]);
  clearTimeout(timer);
  return answered;
}

/** The renderer process of a page: the one whose pause makes the page stop answering. */
export async function rendererOf(app: MossleApp, page: PageSession): Promise<number> {
  for (let attempt = 0; attempt < 3; attempt++) {
    for (const pid of rendererProcesses(app)) {
      process.kill(pid, 'SIGSTOP');
      let paused: boolean;
      try {
        paused = !(await answers(page, 3000));
      } finally {
        process.kill(pid, 'SIGCONT');
      }
      // A busy machine can also be slow to answer: the page must answer again once its renderer runs.
      if (paused && (await answers(page, 30_000))) return pid;
    }
  }
  throw new Error(`no renderer found for ${page.target.url}`);
}

/** A process's state letter as the system lists it ("R", "S", "Z" for ended and not yet collected…), or "gone". */
export function processState(pid: number): string {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ')[0];
  } catch {
    return 'gone';
  }
}

/** The application itself: the supervisor's child that is not one of the web engine's processes. */
export function applicationOf(supervisor: number): number | undefined {
  return descendants(supervisor).find((pid) => parentOf(pid) === supervisor && !commandLine(pid).includes('QtWebEngineProcess'));
}

export function applicationProcess(app: MossleApp): number | undefined {
  return applicationOf(app.process.pid!);
}

/** How often the thread of `pid` named `name` has gone to sleep (its voluntary context switches), if it is there. */
export function threadSleeps(pid: number, name: string): number | undefined {
  let tasks: string[];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return undefined;
  }
  for (const task of tasks) {
    try {
      if (readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim() !== name) continue;
      const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
      return Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1]);
    } catch {
      // the thread ended meanwhile
    }
  }
  return undefined;
}

/**
 * Stops one thread of a process alone (its main thread: the thread id is the process id) and holds it until
 * released or the process ends; a thread of a process stopped as a whole stays stopped when the process continues.
 */
export async function freezeThread(tid: number): Promise<{ release: () => void }> {
  const freezer = spawn('python3', [resolve('tests/e2e/tools/freezeThread.py'), String(tid)], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  freezer.stdout.on('data', (chunk) => (output += chunk));
  freezer.stderr.on('data', (chunk) => (output += chunk));
  const release = () => freezer.kill();
  try {
    await waitFor(async () => (output.includes('frozen') ? true : freezer.exitCode !== null ? Promise.reject(new Error(output)) : undefined), `thread ${tid} stopped`);
  } catch (error) {
    release();
    throw error;
  }
  return { release };
}
