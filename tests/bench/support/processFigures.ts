/**
 * CPU time and memory of a process and its descendants (the host and its web engine helpers), read from /proc.
 */
import { readdirSync, readFileSync } from 'node:fs';

import { processTree, TICKS_PER_SECOND } from '../processCpu';

function readOr(path: string): string {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return ''; // the process ended meanwhile
  }
}

/** User plus system CPU seconds used so far; 0 for a process (or `pid/task/tid` thread) that is gone. */
export function cpuSeconds(pid: number | string): number {
  const stat = readOr(`/proc/${pid}/stat`);
  if (!stat) return 0;
  const fields = stat.slice(stat.lastIndexOf(') ') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND;
}

/** Proportional set size in MiB: shared pages counted in proportion to the processes sharing them. */
export function pssMiB(pid: number): number {
  return Number(/^Pss:\s+(\d+)/m.exec(readOr(`/proc/${pid}/smaps_rollup`))?.[1] ?? 0) / 1024;
}

function threadNames(pid: number): string[] {
  try {
    return readdirSync(`/proc/${pid}/task`).map((task) => readOr(`/proc/${pid}/task/${task}/comm`).trim());
  } catch {
    return [];
  }
}

/**
 * "host" or the web engine's process type. Qt's engine forks its renderers from the zygote, so they keep the
 * zygote's command line: a process with a compositor thread is a renderer.
 */
export function processRole(pid: number): string {
  // The engine's helpers may rewrite their command line as one text with spaces (a process title).
  const args = readOr(`/proc/${pid}/cmdline`).split(/[\0 ]/);
  const type = args.find((a) => a.startsWith('--type='))?.slice(7);
  if (!type) return 'host';
  if (type === 'zygote' && threadNames(pid).includes('Compositor')) return 'renderer';
  const subtype = args.find((a) => a.startsWith('--utility-sub-type='))?.slice(19).split('.').at(-1);
  return subtype ? `${type}:${subtype}` : type;
}

/** One process's share of a measured interval and its memory at the end of it. */
export interface ProcessUse {
  pid: number;
  role: string;
  /** Share of one core over the interval. */
  cpu: number;
  pss: number;
  /** The host only: share of one core per thread name (its GPU thread draws, its main thread composites). */
  threads?: Map<string, number>;
}

/** CPU seconds per thread name of a process (threads of one name added up). */
function threadSeconds(pid: number): Map<string, number> {
  const seconds = new Map<string, number>();
  let tasks: string[] = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return seconds;
  }
  for (const task of tasks) {
    const name = readOr(`/proc/${pid}/task/${task}/comm`).trim();
    if (name) seconds.set(name, (seconds.get(name) ?? 0) + cpuSeconds(`${pid}/task/${task}`));
  }
  return seconds;
}

/** CPU use of every process of the tree between `start()` and `finish()`, and the tree's memory at the end. */
export class TreeMeter {
  private before = new Map<number, number>();
  private threadsBefore = new Map<number, Map<string, number>>();
  private startedAt = 0;

  constructor(private readonly root: number) {}

  start(): void {
    const pids = processTree(this.root);
    this.before = new Map(pids.map((pid) => [pid, cpuSeconds(pid)]));
    this.threadsBefore = new Map(pids.filter((pid) => processRole(pid) === 'host').map((pid) => [pid, threadSeconds(pid)]));
    this.startedAt = performance.now();
  }

  finish(): { seconds: number; processes: ProcessUse[]; cpu: number; pss: number } {
    const seconds = (performance.now() - this.startedAt) / 1000;
    const pids = new Set([...this.before.keys(), ...processTree(this.root)]);
    const processes: ProcessUse[] = [];
    for (const pid of pids) {
      const used = cpuSeconds(pid) - (this.before.get(pid) ?? 0);
      const use: ProcessUse = { pid, role: processRole(pid), cpu: Math.max(0, used) / seconds, pss: pssMiB(pid) };
      const threadsBefore = this.threadsBefore.get(pid);
      if (threadsBefore) {
        use.threads = new Map([...threadSeconds(pid)].map(([name, now]) => [name, Math.max(0, now - (threadsBefore.get(name) ?? 0)) / seconds]));
      }
      processes.push(use);
    }
    return {
      seconds,
      processes,
      cpu: processes.reduce((sum, p) => sum + p.cpu, 0),
      pss: processes.reduce((sum, p) => sum + p.pss, 0),
    };
  }
}
