/**
 * Benchmark: the real application through a day of a user's life in accelerated form, with its memory (PSS per
 * process) sampled every few minutes and the trend after the first hour. Prints figures; asserts nothing.
 *
 *   npm run bench:soak -- --hours N          how long to run (default 1; fractions allowed)
 *   options: --sample-minutes N (default 5), --reload-minutes N (a reload of the pet page, default 90),
 *            --warm-up-hours N (samples before this are left out of the slope, default 1),
 *            --out FILE (the samples as JSON, rewritten after each one, the application's output beside it in
 *            FILE.app.log; default build/soak/soak-<start>.json),
 *            --follow-mouse (mouse follow on all day, the head turning after the pointer, instead of a turn of it
 *            in each round)
 *
 * One round of the day, again and again: walks and other actions, a carry with a drop, the menu opened and
 * closed, another size for a few seconds and back, mouse follow on with the pointer moving and still (the head turning), off again,
 * clicks on the head (blinks), other applications' windows opened, moved and closed (xterms), and now and then a
 * reload of the pet page. Samples are taken between rounds, so each finds the pet in the same state (its usual
 * size, nothing open). A step that fails is counted and the day goes on; an application that was started
 * again by its supervisor is found again. Ctrl-C ends the run early with the figures so far.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';

import { launchMossle, type MossleApp } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { applicationProcess, rendererOf, rendererProcesses } from '../e2e/support/processes';
import { SCREEN, startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor, type Xterm } from '../e2e/support/x11';
import { numberOption } from './support/benchBuilds';
import { liftPet } from './support/dragLatency';
import { longestInstance, trends, type MemorySample } from './support/memorySeries';
import { pssMiB, processRole } from './support/processFigures';
import { processTree } from './processCpu';

const USUAL_SIZE = 320;
const SIZES = [480, 160, 640, 800, 1600];
const ACTIONS = ['walk', 'wave', 'dance', 'jump', 'breath'];

export async function main(args: string[]): Promise<void> {
  const hours = numberOption(args, '--hours', 1);
  const sampleMinutes = numberOption(args, '--sample-minutes', 5);
  const reloadMinutes = numberOption(args, '--reload-minutes', 90);
  const followAllDay = args.includes('--follow-mouse');
  const warmUpHours = args.includes('--warm-up-hours') ? Number(args[args.indexOf('--warm-up-hours') + 1]) : 1;
  const startedAt = Date.now();
  const out = resolve(args.includes('--out') ? args[args.indexOf('--out') + 1] : `build/soak/soak-${new Date(startedAt).toISOString().replace(/[:.]/g, '-')}.json`);
  mkdirSync(dirname(out), { recursive: true });

  const desktop = await startVirtualDesktop();
  const app = await launchMossle(desktop);
  let probe = new PetProbe(desktop, app);
  const x11 = desktop.x11;
  const samples: MemorySample[] = [];
  const failures = new Map<string, number>();
  let rounds = 0;
  let restarts = 0;
  let reloads = 0;
  let stopping = false;
  process.once('SIGINT', () => (stopping = true));

  const hoursNow = () => (Date.now() - startedAt) / 3_600_000;
  const command = (c: Record<string, unknown>) => app.panel.invoke('pet_command', { command: c });
  /** Pointer moves stay on the screen, wherever the pet stands. */
  const moveMouse = (x: number, y: number) =>
    x11.mouseMove(Math.max(1, Math.min(SCREEN.width - 2, Math.round(x))), Math.max(1, Math.min(SCREEN.height - 2, Math.round(y))));

  // Renderers carry no mark of their page: which one is whose is found once per set of renderer processes.
  let rendererNames = new Map<number, string>();
  let rendererSet = '';
  async function nameRenderers(): Promise<void> {
    const pids = rendererProcesses(app).sort((a, b) => a - b);
    if (pids.join(',') === rendererSet) return;
    const names = new Map<number, string>();
    for (const [page, session] of [['pet', app.pet], ['panel', app.panel]] as const) {
      const pid = await rendererOf(app, session).catch(() => undefined);
      if (pid !== undefined) names.set(pid, names.has(pid) ? `${names.get(pid)}+${page}` : page);
    }
    rendererNames = names;
    rendererSet = pids.join(',');
  }

  async function sample(): Promise<void> {
    await nameRenderers().catch(() => undefined);
    const pss: Record<string, number> = {};
    const supervisor = app.process.pid!;
    const application = applicationProcess(app);
    for (const pid of processTree(supervisor)) {
      const role =
        pid === supervisor ? 'supervisor' : pid === application ? 'host' : processRole(pid) === 'renderer' ? `renderer:${rendererNames.get(pid) ?? 'other'}` : processRole(pid);
      pss[role] = (pss[role] ?? 0) + pssMiB(pid);
    }
    const entry: MemorySample = { hours: hoursNow(), pss, instance: application };
    samples.push(entry);
    const total = Object.values(pss).reduce((s, v) => s + v, 0);
    const parts = Object.entries(pss)
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([role, mib]) => `${role} ${mib.toFixed(1)}`);
    console.log(`[soak] ${(entry.hours * 60).toFixed(1)} min, round ${rounds}: PSS MiB ${parts.join(', ')}; all ${total.toFixed(1)}`);
    writeFileSync(out.replace(/\.json$/, '') + '.app.log', app.output());
    writeFileSync(out, JSON.stringify({ startedAt: new Date(startedAt).toISOString(), rounds, restarts, reloads, failures: Object.fromEntries(failures), samples }, null, 1));
  }

  /** One step of the day; a failure is counted and the day goes on (after finding a restarted application). */
  async function step(name: string, body: () => Promise<unknown>): Promise<void> {
    try {
      await body();
    } catch (error) {
      failures.set(name, (failures.get(name) ?? 0) + 1);
      console.log(`[soak] ${name} failed: ${(error as Error).message.split('\n')[0].slice(0, 300)}`);
      await x11.mouseUp().catch(() => undefined);
      await recover();
    }
  }

  let knownApplication = applicationProcess(app);
  async function recover(): Promise<void> {
    if (app.process.exitCode !== null || app.process.signalCode !== null) throw new Error(`the application ended: ${app.output().slice(-2000)}`);
    const now = applicationProcess(app);
    const answering = await app.panel.answers(10_000).catch(() => false);
    if (now === knownApplication && answering) return;
    await waitFor(async () => applicationProcess(app), 'the application running again', 120_000);
    if (applicationProcess(app) !== knownApplication) restarts++;
    console.log(`[soak] the application was started again (${knownApplication} -> ${applicationProcess(app)}); reconnecting`);
    await app.reconnect();
    probe = new PetProbe(desktop, app);
    knownApplication = applicationProcess(app);
    await probe.shown(120_000);
    if (followAllDay) await command({ type: 'follow', mode: 'mouse' });
  }

  async function walkAndAct(round: number): Promise<void> {
    const action = ACTIONS[round % ACTIONS.length];
    const answer = await command({ type: 'action', action });
    if (!answer.ok) throw new Error(`action ${action}: ${answer.error}`);
    await sleep(4000);
  }

  async function carryAndDrop(): Promise<void> {
    await probe.settled('standing before a carry', 60_000);
    const grip = await liftPet(x11, probe);
    for (let i = 1; i <= 12; i++) await moveMouse(grip.x + (i % 2 ? 40 : -30) * Math.min(i, 4), grip.y - 10 * i);
    await x11.mouseUp();
    await probe.settled('standing after the drop', 60_000);
  }

  async function openMenu(): Promise<void> {
    const answer = await app.pet.invoke('show_panel', { page: 'menu' });
    if (!answer.ok) throw new Error(`show_panel: ${answer.error}`);
    await waitFor(async () => ((await x11.windowInfo(app.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'the menu shown');
    await sleep(1000);
    await app.panel.invoke('hide_panel');
    await waitFor(async () => ((await x11.windowInfo(app.panelWindow)).mapState !== 'IsViewable' ? true : undefined), 'the menu hidden');
  }

  async function setSize(width: number): Promise<void> {
    const answer = await command({ type: 'size', width });
    if (!answer.ok) throw new Error(`size ${width}: ${answer.error}`);
    await waitFor(async () => ((await probe.window()).width === width ? true : undefined), `the pet ${width} wide`, 60_000);
  }

  /** Another size for a while; the round ends at the usual size again, so samples compare like with like. */
  async function changeSize(round: number): Promise<void> {
    await setSize(SIZES[round % SIZES.length]);
    await sleep(3000);
    await setSize(USUAL_SIZE);
  }

  async function followTheMouse(): Promise<void> {
    await command({ type: 'follow', mode: 'mouse' });
    const window = await probe.window();
    for (let i = 0; i < 20; i++) {
      const angle = (i / 20) * 2 * Math.PI;
      await moveMouse(window.x + window.width / 2 + 400 * Math.cos(angle), window.y + 150 + 200 * Math.sin(angle));
      await sleep(250);
    }
    await sleep(8000); // idle in mouse follow, the pointer still
    if (!followAllDay) await command({ type: 'follow', mode: 'off' });
  }

  async function blink(): Promise<void> {
    await probe.settled('standing before a blink', 60_000);
    // A point on the forehead: a click on the head blinks both eyes.
    const head = await probe.facePoint(223, 20);
    await probe.pointAt(head);
    await x11.click(head.x, head.y);
    await sleep(500);
  }

  async function windowChurn(round: number): Promise<void> {
    const opened: Xterm[] = [];
    try {
      for (let i = 0; i < 3; i++) opened.push(await x11.openXterm(`soak-${round}-${i}`, 100 + 250 * i, 200 + 60 * i, 50, 12));
      for (const [i, xterm] of opened.entries()) await xterm.moveTo(150 + 200 * i, 300 + 40 * ((round + i) % 5));
      await sleep(3000); // the pet sees them, may stand on them
    } finally {
      for (const xterm of opened) xterm.close();
    }
  }

  async function reloadPetPage(): Promise<void> {
    await app.pet.send('Page.reload');
    reloads++;
    await waitFor(async () => ((await app.pet.evaluate('!!window.mossleHost && !!window.petDebug')) ? true : undefined), 'the pet page reloaded', 120_000);
    await probe.shown(120_000);
    if (followAllDay) await command({ type: 'follow', mode: 'mouse' });
  }

  console.log(`[soak] ${hours} h${followAllDay ? ' in mouse follow' : ''}, a sample every ${sampleMinutes} min, a reload every ${reloadMinutes} min; samples to ${out}`);
  await probe.shown();
  if (followAllDay) await command({ type: 'follow', mode: 'mouse' });
  await sample();
  let nextSampleAt = Date.now() + sampleMinutes * 60_000;
  let nextReloadAt = Date.now() + reloadMinutes * 60_000;
  const endAt = startedAt + hours * 3_600_000;
  try {
    while (Date.now() < endAt && !stopping) {
      const round = rounds;
      const steps: [string, () => Promise<unknown>][] = [
        ['walk and act', () => walkAndAct(round)],
        ['carry and drop', carryAndDrop],
        ['menu', openMenu],
        ['size', () => changeSize(round)],
        ['mouse follow', followTheMouse],
        ['blink', blink],
        ['window churn', () => windowChurn(round)],
      ];
      for (const [name, body] of steps) {
        if (stopping) break;
        await step(name, body);
      }
      rounds++;
      if (Date.now() >= nextReloadAt) {
        await step('reload', reloadPetPage);
        nextReloadAt = Date.now() + reloadMinutes * 60_000;
      }
      // Between rounds: the pet at its usual size, the menu closed, no xterm open; a few seconds to settle.
      if (Date.now() >= nextSampleAt) {
        await sleep(5000);
        await sample();
        nextSampleAt += sampleMinutes * 60_000;
      }
    }
    await sample();
  } finally {
    console.log(`\n[soak] ${(hoursNow() * 60).toFixed(1)} min, ${rounds} rounds, ${reloads} page reloads, ${restarts} restarts of the application`);
    if (failures.size) console.log(`[soak] failed steps: ${[...failures].map(([n, c]) => `${n} ${c}`).join(', ')}`);
    const printTrends = (what: string, found: ReturnType<typeof trends>) => {
      console.log(`[soak] PSS trend ${what} (least squares over ${found[0]?.samples ?? 0} samples):`);
      for (const t of found) {
        const slope = Number.isNaN(t.slope) ? 'n/a (too few samples)' : `${t.slope >= 0 ? '+' : ''}${t.slope.toFixed(2)} MiB/h`;
        console.log(`  ${t.role.padEnd(28)} ${slope.padStart(22)}   ${t.first.toFixed(1)} -> ${t.last.toFixed(1)} MiB`);
      }
    };
    printTrends(`after the first ${warmUpHours} h`, trends(samples, warmUpHours));
    // After a restart the new process starts small: the trend of one process alone says more about growth.
    if (restarts > 0) {
      const longest = longestInstance(samples);
      printTrends(`of the longest-running application process alone, after its first ${warmUpHours} h`, trends(longest, longest[0].hours + warmUpHours));
    }
    await app.stop({ removeData: true });
    await desktop.stop();
  }
}
