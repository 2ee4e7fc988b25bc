/** CPU time and memory of a process and its children (the host and its web engine processes), from /proc. */
import { execSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

export const TICKS_PER_SECOND = Number(execSync('getconf CLK_TCK').toString().trim());

/** The process and all its descendants. */
export function processTree(root: number): number[] {
  const pids = [root];
  for (let i = 0; i < pids.length; i++) {
    const children = execSync(`pgrep -P ${pids[i]} || true`).toString().split('\n').filter(Boolean).map(Number);
    pids.push(...children);
  }
  return pids;
}

/** User and system time used so far, in clock ticks. */
export function cpuTicks(pid: number): number {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]); // utime + stime
}

export function rssKiB(pid: number): number {
  return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
}

/** "host", or the web engine process type ("renderer", "gpu-process", …). */
export function processKind(pid: number): string {
  return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').find((a) => a.startsWith('--type='))?.slice(7) ?? 'host';
}
