/**
 * Benchmark: crashes and hangs per app-hour of steady drawing, for one or more arms run side by side (the same
 * build under other engine settings, or other builds). Each app runs on a virtual desktop of its own and is
 * carried around and followed by the mouse without pause, the drawing that once brought the host down about
 * once an hour. Prints figures; asserts nothing.
 *
 *   npm run bench:stability -- --hours N [--apps N] [--arm NAME[*APPS][:VAR=value;VAR=value]]… [--out DIR]
 *
 *   --hours N     how long each app is driven (default 1; fractions allowed)
 *   --apps N      apps per arm, all at once (default 1; NAME*APPS gives one arm another number)
 *   --arm …       an arm: a name and environment for its apps (the web engine's flags as
 *                 QTWEBENGINE_CHROMIUM_FLAGS=…; MOSSLE_BINARY=path runs another build). Default one arm, "work":
 *                 build/mossle as it is.
 *   --out DIR     the figures as JSON, each app's output and the crash reports (default build/stability/<start>)
 *
 * A crash or a watchdog's hang is seen in the supervisor's line; a pet page that draws no frame for a while
 * (the engine's drawing stuck while the host still runs) is ended by this benchmark with SIGABRT, which leaves a
 * crash report with every thread's stack, and counted as a hang. The app is then found again (or started again
 * when its supervisor gave up) and driven on. Ctrl-C ends early with the figures so far.
 */
import { copyFileSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';

import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { applicationProcess } from '../e2e/support/processes';
import { SCREEN, startVirtualDesktop, type VirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { numberOption } from './support/benchBuilds';
import { parseArm, type Arm } from './support/benchArms';
import { announcedEndings, eventRate, fewerByChance, type AnnouncedEnding } from './support/crashRates';
import { liftPet } from './support/dragLatency';

// A page with no animation frame for this long is not drawing any more.
const FROZEN_PICTURE_MS = 60_000;

interface Event {
  arm: string;
  app: number;
  hours: number;
  kind: 'crash' | 'hang';
  signal: string;
  report?: string;
  line: string;
}

function armsFromArguments(args: string[]): Arm[] {
  const arms = args.flatMap((arg, i) => (arg === '--arm' ? [parseArm(args[i + 1])] : []));
  return arms.length ? arms : [{ name: 'work', env: {} }];
}

export async function main(args: string[]): Promise<void> {
  const hours = numberOption(args, '--hours', 1);
  const appsPerArm = numberOption(args, '--apps', 1);
  const arms = armsFromArguments(args);
  const startedAt = Date.now();
  const out = resolve(args.includes('--out') ? args[args.indexOf('--out') + 1] : `build/stability/${new Date(startedAt).toISOString().replace(/[:.]/g, '-')}`);
  mkdirSync(join(out, 'reports'), { recursive: true });
  const endAt = startedAt + hours * 3_600_000;
  let stopping = false;
  process.once('SIGINT', () => (stopping = true));

  const events: Event[] = [];
  const drivenMs = new Map<string, number>(); // per arm, spans already ended
  const drivingNow = new Map<string, { arm: string; since: number }>(); // per app, the span under way
  const appHoursOf = (arm: string) =>
    ((drivenMs.get(arm) ?? 0) +
      [...drivingNow.values()].filter((d) => d.arm === arm).reduce((sum, d) => sum + Math.max(0, Date.now() - d.since), 0)) /
    3_600_000;
  const rounds = new Map<string, number>();
  const failedSteps = new Map<string, number>();

  function figures(): string {
    const lines: string[] = [];
    const base = arms[0].name;
    const count = (arm: string, kind?: Event['kind']) => events.filter((e) => e.arm === arm && (!kind || e.kind === kind)).length;
    for (const arm of arms) {
      const appHours = appHoursOf(arm.name);
      const all = eventRate(count(arm.name), appHours || Number.MIN_VALUE);
      let line =
        `${arm.name.padEnd(14)} ${appHours.toFixed(2).padStart(6)} app-h, ${String(rounds.get(arm.name) ?? 0).padStart(5)} rounds: ` +
        `${count(arm.name, 'crash')} crashes, ${count(arm.name, 'hang')} hangs; ` +
        `${all.rate.toFixed(2)} per app-h (95 % ${all.low.toFixed(2)}–${all.high.toFixed(2)})`;
      if (arm.name !== base) {
        const p = fewerByChance(
          { events: count(base), hours: appHoursOf(base) },
          { events: count(arm.name), hours: appHours },
        );
        line += `; fewer than ${base} by chance: p = ${p.toPrecision(2)}`;
      }
      lines.push(line);
    }
    if (failedSteps.size) lines.push(`failed steps: ${[...failedSteps].map(([n, c]) => `${n} ${c}`).join(', ')}`);
    return lines.join('\n');
  }

  function save(): void {
    const summary = arms.map((arm) => ({ ...arm, appHours: appHoursOf(arm.name), rounds: rounds.get(arm.name) ?? 0 }));
    writeFileSync(join(out, 'figures.json'), JSON.stringify({ startedAt: new Date(startedAt).toISOString(), hours, appsPerArm, arms: summary, events }, null, 1));
  }

  /** Drives one app until the end; counts its endings and the time it was driven. */
  async function drive(arm: Arm, index: number): Promise<void> {
    const label = `${arm.name}-${index}`;
    const log = (text: string) => console.log(`[${label}] ${(((Date.now() - startedAt) / 60_000).toFixed(1))} min: ${text}`);
    const { MOSSLE_BINARY: binary, ...env } = arm.env;
    const desktop: VirtualDesktop = await startVirtualDesktop();
    const launch = () => launchMossle(desktop, { binary, env });
    let app: MossleApp = await launch();
    let probe = new PetProbe(desktop, app);
    let seenEndings = 0;
    let outputs = '';
    // The span of driving under way (counted in the figures so far); none while the app is being found again.
    const span = { arm: arm.name, since: Infinity };
    drivingNow.set(label, span);
    const addDriven = (until: number) => {
      drivenMs.set(arm.name, (drivenMs.get(arm.name) ?? 0) + Math.max(0, until - span.since));
      span.since = Infinity;
    };
    const x11 = desktop.x11;
    const moveMouse = (x: number, y: number) =>
      x11.mouseMove(Math.max(1, Math.min(SCREEN.width - 2, Math.round(x))), Math.max(1, Math.min(SCREEN.height - 2, Math.round(y))));
    const command = (c: Record<string, unknown>) => app.panel.invoke('pet_command', { command: c });
    let abortedByUs = false;

    /** New supervisor lines since last time: each a crash or a hang, its report kept. */
    function collectEndings(): AnnouncedEnding[] {
      const endings = announcedEndings(app.output()).slice(seenEndings);
      seenEndings += endings.length;
      for (const ending of endings) {
        if (ending.signal === 'restart asked') {
          log(ending.line);
          continue;
        }
        let report: string | undefined;
        if (ending.report && existsSync(ending.report)) {
          report = join(out, 'reports', `${label}-${basename(ending.report)}`);
          copyFileSync(ending.report, report);
        }
        const hang = ending.hang || (abortedByUs && ending.signal === 'SIGABRT');
        abortedByUs = false;
        events.push({ arm: arm.name, app: index, hours: (Date.now() - startedAt) / 3_600_000, kind: hang ? 'hang' : 'crash', signal: ending.signal, report, line: ending.line });
        log(`${hang ? 'HANG' : 'CRASH'} ${ending.line}`);
      }
      save();
      return endings;
    }

    /** After a failed step: the app found again, restarted by its supervisor or started afresh. */
    async function recover(afresh = false): Promise<void> {
      const known = applicationProcess(app);
      const answering = !afresh && (await app.panel.answers(10_000).catch(() => false));
      if (answering && applicationProcess(app) === known && collectEndings().length === 0) return;
      addDriven(Date.now());
      span.since = Date.now();
      if (afresh || app.process.exitCode !== null || app.process.signalCode !== null) {
        collectEndings();
        outputs += app.output();
        log(afresh ? 'the app could not be found again; starting it afresh' : 'the supervisor ended; starting the app afresh');
        await app.stop({ removeData: true });
        app = await launch();
        seenEndings = 0;
      } else {
        await waitFor(async () => applicationProcess(app), 'the application running again', 180_000);
        // The old sessions died with the old process: only new ones can tell that the new one answers.
        await waitFor(
          async () => ((await app.reconnect().then(() => app.panel.answers(5000)).catch(() => false)) ? true : undefined),
          'the new application answering',
          180_000,
        );
        collectEndings();
      }
      probe = new PetProbe(desktop, app);
      await probe.shown(180_000);
      span.since = Date.now();
    }

    async function step(name: string, body: () => Promise<unknown>): Promise<void> {
      try {
        await body();
      } catch (error) {
        failedSteps.set(name, (failedSteps.get(name) ?? 0) + 1);
        log(`${name} failed: ${(error as Error).message.split('\n')[0].slice(0, 200)}`);
        await x11.mouseUp().catch(() => undefined);
        for (let attempt = 1; ; attempt++) {
          try {
            await recover(attempt > 3);
            return;
          } catch (again) {
            log(`finding the app again failed (${attempt}): ${(again as Error).message.split('\n')[0].slice(0, 200)}`);
            if (attempt > 4) throw again;
          }
        }
      }
    }

    async function carry(): Promise<void> {
      await probe.settled('standing before a carry', 60_000);
      const grip = await liftPet(x11, probe);
      // Thirty seconds of swinging the pet about: every move redraws it with its hair and the lift's sway.
      for (let i = 0; i < 300; i++) {
        const angle = (i / 40) * 2 * Math.PI;
        await moveMouse(grip.x + 250 * Math.sin(angle), grip.y - 120 + 100 * Math.cos(angle * 1.3));
        await sleep(100);
      }
      await x11.mouseUp();
      await probe.settled('standing after the drop', 60_000);
    }

    async function followTheMouse(): Promise<void> {
      await command({ type: 'follow', mode: 'mouse' });
      const window = await probe.window();
      for (let i = 0; i < 100; i++) {
        const angle = (i / 25) * 2 * Math.PI;
        await moveMouse(window.x + window.width / 2 + 400 * Math.cos(angle), window.y + 150 + 200 * Math.sin(angle));
        await sleep(150);
      }
      await command({ type: 'follow', mode: 'off' });
    }

    /** The page still draws: an animation frame comes. One that does not come is a hang, ended for its stacks. */
    async function pictureAlive(): Promise<void> {
      const framed = await Promise.race([
        app.pet.evaluate<boolean>('new Promise((resolve) => requestAnimationFrame(() => resolve(true)))').catch(() => false),
        sleep(FROZEN_PICTURE_MS).then(() => 'late' as const),
      ]);
      if (framed === 'late') {
        const pid = applicationProcess(app);
        log(`no animation frame for ${FROZEN_PICTURE_MS / 1000} s; ending the application (${pid}) for its stacks`);
        if (pid) {
          abortedByUs = true;
          process.kill(pid, 'SIGABRT');
        }
        throw new Error('the pet page draws no more');
      }
    }

    try {
      await probe.shown(180_000);
      span.since = Date.now();
      while (Date.now() < endAt && !stopping) {
        await step('carry', carry);
        await step('mouse follow', followTheMouse);
        await step('picture', pictureAlive);
        rounds.set(arm.name, (rounds.get(arm.name) ?? 0) + 1);
        collectEndings();
      }
      addDriven(Date.now());
      collectEndings();
    } finally {
      writeFileSync(join(out, `${label}.app.log`), outputs + app.output());
      await app.stop({ removeData: true }).catch(() => undefined);
      await desktop.stop();
    }
  }

  console.log(`[stability] ${arms.length} arm(s), ${hours} h each; figures to ${out}`);
  for (const arm of arms) console.log(`  ${arm.name} × ${arm.apps ?? appsPerArm}: ${JSON.stringify(arm.env)}`);
  const progress = setInterval(() => console.log(`[stability] so far:\n${figures()}`), 15 * 60_000);
  try {
    const drivers = arms.flatMap((arm) => Array.from({ length: arm.apps ?? appsPerArm }, (_, i) => drive(arm, i)));
    const results = await Promise.allSettled(drivers);
    for (const result of results) if (result.status === 'rejected') console.log(`[stability] a driver ended: ${(result.reason as Error).message}`);
  } finally {
    clearInterval(progress);
    save();
    console.log(`\n[stability] ${((Date.now() - startedAt) / 60_000).toFixed(1)} min\n${figures()}`);
  }
}
