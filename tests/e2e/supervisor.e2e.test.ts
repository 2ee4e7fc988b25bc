/**
 * The supervisor around the application: a crash leaves a report with every thread's named frames and the pet
 * comes back as fast as it starts; the web engine's helper process killed brings a fresh start; a SIGKILL is
 * started again, a quit and the supervisor's own end are not.
 */
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { applicationProcess, commandLine, descendants, parentOf, processState } from './support/processes';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
/** How long the first start took, from the process to the pet on screen: the normal start-up time. */
let startUpMs = 0;

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  const startedAt = Date.now();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  await probe.shown();
  startUpMs = Date.now() - startedAt;
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

/** The application started again under the same supervisor, with its pages connected and the pet shown. */
async function backAfter(ended: number, what: string): Promise<number> {
  const endedAt = Date.now();
  // The same limits as the first start (the pages within 30 s, the pet shown within 60 s).
  await waitFor(async () => {
    const started = applicationProcess(app);
    return started && started !== ended ? started : undefined;
  }, `the application started again after ${what}`, 60_000);
  await app.reconnect();
  await probe.shown();
  const ms = Date.now() - endedAt;
  console.log(`${what}: the pet back on screen after ${ms} ms (the first start took ${startUpMs} ms)`);
  return ms;
}

const crashFolder = () => join(app.dataDir, 'crashes');
const reports = () => (existsSync(crashFolder()) ? readdirSync(crashFolder()).filter((name) => name.endsWith('.txt')).sort() : []);

describe('a crash of the application', () => {
  test('a SIGSEGV leaves a report naming the signal, the version and every thread\'s frames, and the pet comes back', async () => {
    const crashed = applicationProcess(app)!;
    const threads = readdirSync(`/proc/${crashed}/task`).length;
    process.kill(crashed, 'SIGSEGV');
    const line = await waitFor(
      async () => app.output().split('\n').find((l) => l.startsWith('Mossle crashed (SIGSEGV); starting it again in 1 s; crash report: ')),
      'the supervisor\'s line naming the report',
    );
    const path = line.slice(line.indexOf('crash report: ') + 'crash report: '.length);
    expect(path.startsWith(crashFolder() + '/')).toBe(true);
    expect(reports()).toContain(path.slice(crashFolder().length + 1));
    const report = readFileSync(path, 'utf8');

    expect(report).toMatch(/^Mossle crash report\n/);
    expect(report).toContain('\nversion: 0.1.1\n');
    expect(report).toContain(`\nprocess: ${crashed} (`);
    expect(report).toContain(`\nsignal: SIGSEGV (sent by a process, process ${process.pid})\n`);
    const reported = [...report.matchAll(/^thread (\d+) "([^"]*)"/gm)].map((m) => ({ tid: Number(m[1]), name: m[2] }));
    // Every thread the process had (a few may have come or gone meanwhile), the main thread among them.
    expect(reported.length).toBeGreaterThanOrEqual(Math.floor(threads * 0.8));
    expect(reported.map((t) => t.tid)).toContain(crashed);
    expect(report).not.toMatch(/not readable/);

    const stackOf = (tid: number) => {
      const start = report.indexOf(`\nthread ${tid} "`);
      const end = report.indexOf('\n\n', start + 1);
      return report.slice(start, end);
    };
    // Named frames: the program's own functions (its release build keeps their names), Qt's and the C library's.
    const main = stackOf(crashed);
    expect(main).toMatch(/ main \+ 0x[0-9a-f]+ \(mossle\)/);
    expect(main).toMatch(/QCoreApplication::exec\(\)/);
    const watchdog = reported.find((t) => t.name === 'mossle-watchdog')!;
    expect(watchdog).toBeDefined();
    expect(stackOf(watchdog.tid)).toMatch(/mossle::MainThreadWatchdog::watch\(\) \+ 0x[0-9a-f]+ \(mossle\)/);
    // Every frame in the program itself is named (the system's web engine library names only what it exports;
    // its other frames give the address inside the file).
    const frames = [...report.matchAll(/^ {2}#\d+ +0x[0-9a-f]{16} (.*)$/gm)].map((m) => m[1]);
    const own = frames.filter((f) => / \(mossle( \+ 0x[0-9a-f]+)?\)/.test(f));
    expect(own.length).toBeGreaterThanOrEqual(3); // main, _start, the watchdog's loop at least
    expect(own.filter((f) => f.startsWith('??'))).toEqual([]);
    expect(frames.filter((f) => f.startsWith('??')).every((f) => / \+ 0x[0-9a-f]+\)$/.test(f))).toBe(true);

    await backAfter(crashed, 'a host SIGSEGV');
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  });

  test('a SIGKILL (what the out-of-memory killer sends) is started again like a crash', async () => {
    const killed = applicationProcess(app)!;
    process.kill(killed, 'SIGKILL');
    await waitFor(
      async () => (/^Mossle crashed \(SIGKILL\); starting it again in [\d.]+ s$/m.test(app.output()) ? true : undefined),
      'the supervisor\'s line',
    );
    await backAfter(killed, 'a SIGKILL');
  });

  test('killing the web engine\'s zygote and its renderers brings the pet back through a fresh start of the application', async () => {
    const application = applicationProcess(app)!;
    const zygotes = descendants(application).filter((pid) => commandLine(pid).includes('--type=zygote') && parentOf(pid) === application);
    expect(zygotes.length).toBeGreaterThan(0);
    // The zygote first, so that no renderer can be forked again; then the renderers it had forked.
    const renderers = zygotes.flatMap((pid) => descendants(pid));
    for (const pid of [...zygotes, ...renderers]) process.kill(pid, 'SIGKILL');
    await waitFor(
      async () => (/^Mossle asked to be started again \(its pages could not be brought back\); starting it again in [\d.]+ s$/m.test(app.output()) ? true : undefined),
      'the application asking for a fresh start',
      120_000,
    );
    await backAfter(application, 'the zygote killed');
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  });
});

describe('endings that are not started again', () => {
  test('a quit ends the application and its supervisor', async () => {
    const application = applicationProcess(app)!;
    const restartLines = () => app.output().split('\n').filter((line) => line.includes('starting it again')).length;
    const before = restartLines();
    app.panel.invoke('quit').catch(() => undefined);
    const code = await new Promise((resolve) => (app.process.exitCode !== null ? resolve(app.process.exitCode) : app.process.once('exit', resolve)));
    expect(code).toBe(0);
    expect(processState(application)).toBe('gone');
    expect(restartLines()).toBe(before);
  });

  test('ending the supervisor ends the application and all its engine processes', async () => {
    app = await launchMossle(desktop, { dataDir: app.dataDir });
    probe = new PetProbe(desktop, app);
    await probe.shown();
    const tree = descendants(app.process.pid!);
    expect(tree.length).toBeGreaterThan(1);
    app.process.kill('SIGTERM');
    const code = await new Promise((resolve) => (app.process.exitCode !== null ? resolve(app.process.exitCode) : app.process.once('exit', resolve)));
    expect(code).toBe(0);
    await waitFor(async () => (tree.every((pid) => processState(pid) === 'gone') ? true : undefined), 'every process of the tree gone');
    expect(app.output()).not.toMatch(/starting it again/);
  });
});
