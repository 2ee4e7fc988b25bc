/**
 * Crash figures of long runs: the endings the supervisor announced in an application's output, and rates per
 * app-hour with their exact confidence interval and a comparison between two arms of an A/B run.
 */

export interface AnnouncedEnding {
  /** "SIGSEGV", "SIGABRT"…, or "restart asked" for a page that could not be brought back. */
  signal: string;
  /** The main-thread watchdog ended the application: a hang rather than a fault. */
  hang: boolean;
  report?: string;
  line: string;
}

const ENDING = /^Mossle (?:crashed(?: while starting)? \((SIG[A-Z0-9]+)\)|(asked to be started again))[^\n]*$/gm;
const REPORT = /; crash report: (\S+)\s*$/;
const WATCHDOG = /^Mossle: the main thread has not run for \d+ s; ending the application$/m;

/**
 * The endings the supervisor announced in `output` (its stderr and the application's, interleaved), oldest
 * first. A watchdog line before an ending marks that ending as a hang.
 */
export function announcedEndings(output: string): AnnouncedEnding[] {
  const endings: AnnouncedEnding[] = [];
  let searchedUpTo = 0;
  for (const match of output.matchAll(ENDING)) {
    const before = output.slice(searchedUpTo, match.index);
    searchedUpTo = match.index! + match[0].length;
    endings.push({
      signal: match[1] ?? 'restart asked',
      hang: WATCHDOG.test(before),
      report: REPORT.exec(match[0])?.[1],
      line: match[0],
    });
  }
  return endings;
}

/** P(X ≤ k) for X ~ Poisson(mean). */
function poissonAtMost(k: number, mean: number): number {
  let term = Math.exp(-mean);
  let sum = term;
  for (let i = 1; i <= k; i++) {
    term *= mean / i;
    sum += term;
  }
  return Math.min(1, sum);
}

/** The mean at which `f(mean)` crosses `target`, for `f` falling as the mean grows. */
function solveFalling(f: (mean: number) => number, target: number): number {
  let low = 0;
  let high = 1;
  while (f(high) > target) high *= 2;
  for (let i = 0; i < 200; i++) {
    const mid = (low + high) / 2;
    if (f(mid) > target) low = mid;
    else high = mid;
  }
  return (low + high) / 2;
}

export interface Rate {
  events: number;
  hours: number;
  /** Events per hour. */
  rate: number;
  /** Exact (Garwood) two-sided confidence interval of the rate. */
  low: number;
  high: number;
}

/** The rate of `events` seen in `hours`, with its exact two-sided interval at `confidence` (default 95 %). */
export function eventRate(events: number, hours: number, confidence = 0.95): Rate {
  const tail = (1 - confidence) / 2;
  const lowMean = events === 0 ? 0 : solveFalling((m) => poissonAtMost(events - 1, m), 1 - tail);
  const highMean = solveFalling((m) => poissonAtMost(events, m), tail);
  return { events, hours, rate: events / hours, low: lowMean / hours, high: highMean / hours };
}

/** C(n, k) p^k (1-p)^(n-k), summed for k = 0…atMost. */
function binomialAtMost(atMost: number, n: number, p: number): number {
  let sum = 0;
  let logChoose = 0;
  for (let k = 0; k <= Math.min(atMost, n); k++) {
    if (k > 0) logChoose += Math.log(n - k + 1) - Math.log(k);
    const logTerm = logChoose + (k === 0 ? 0 : k * Math.log(p)) + (n - k === 0 ? 0 : (n - k) * Math.log(1 - p));
    sum += Math.exp(logTerm);
  }
  return Math.min(1, sum);
}

/**
 * One-sided p-value that arm B's rate is lower than arm A's only by chance: given all the events of both arms,
 * each falls in B with the share of B's hours under equal rates, and this is the chance of B getting as few as
 * it did (the exact conditional test of two Poisson rates).
 */
export function fewerByChance(a: { events: number; hours: number }, b: { events: number; hours: number }): number {
  const total = a.events + b.events;
  if (total === 0) return 1;
  return binomialAtMost(b.events, total, b.hours / (a.hours + b.hours));
}
