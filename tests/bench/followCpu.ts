/**
 * Benchmark: CPU of the running pet (host and web engine processes) over 30 s in each follow mode, on a virtual
 * desktop with software rendering: off, mouse follow with the cursor still, mouse follow with the cursor moving,
 * and camera follow of the web engine's fake capture device (a moving test picture). The animation is paused
 * so that no walk of the pet's own falls into one of the windows; the head follows all the same.
 * Prints figures; asserts nothing. Run: npm run bench:follow
 */
import { launchMossle } from '../e2e/support/mossleApp';
import { PetProbe } from '../e2e/support/petProbe';
import { startVirtualDesktop } from '../e2e/support/virtualDesktop';
import { sleep, waitFor } from '../e2e/support/x11';
import { cpuTicks, processTree, TICKS_PER_SECOND } from './processCpu';

const SECONDS = 30;

const desktop = await startVirtualDesktop();
const app = await launchMossle(desktop, { engineFlags: ['--use-fake-device-for-media-stream'] });
const probe = new PetProbe(desktop, app);

interface Figures {
  /** % of one core, all processes together. */
  cpu: number;
  /** Pictures the scene drew per second (each drawing clears the canvas once; shadow maps are not counted). */
  drawn: number;
  /** Animation frames per second. */
  frames: number;
}

/** Counts the scene's drawings (WebGL clears) and animation frames from now on. */
const startCounting = () =>
  app.pet.evaluate(`(() => {
    if (!window.__drawCount) {
      window.__drawCount = { clears: 0, frames: 0 };
      for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
        const clear = proto.clear;
        proto.clear = function (mask) {
          // Shadow maps clear their own framebuffers: count only the canvas.
          if (this.getParameter(this.FRAMEBUFFER_BINDING) === null) window.__drawCount.clears++;
          return clear.call(this, mask);
        };
      }
      const frame = () => { window.__drawCount.frames++; requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
    }
    window.__drawCount.clears = 0;
    window.__drawCount.frames = 0;
    return true;
  })()`);

/** CPU of the whole application and the drawing rate over `SECONDS`, while `during` runs. */
async function measure(during?: (until: number) => Promise<void>): Promise<Figures> {
  const pids = processTree(app.process.pid!);
  const before = pids.map(cpuTicks);
  await startCounting();
  const until = Date.now() + SECONDS * 1000;
  await (during ? during(until) : sleep(SECONDS * 1000));
  const used = pids.reduce((sum, pid, i) => sum + cpuTicks(pid) - before[i], 0);
  const counted = await app.pet.evaluate<{ clears: number; frames: number }>('window.__drawCount');
  return { cpu: (100 * used) / TICKS_PER_SECOND / SECONDS, drawn: counted.clears / SECONDS, frames: counted.frames / SECONDS };
}

const command = (command: Record<string, unknown>) => app.panel.invoke('pet_command', { command });
const look = () => app.pet.evaluate<{ reason: string; yawDegrees: number; targetYawDegrees: number }>('window.petCameraDebug.state()');

try {
  await probe.settled('the pet standing still');
  await command({ type: 'pause', paused: true });
  const window = await probe.window();
  const grip = (await probe.scene()).grip!;
  const face = { x: Math.round(window.x + grip.x), y: Math.round(window.y + grip.y - 40) };
  const results: [string, Figures][] = [];

  await sleep(2000);
  results.push(['off', await measure()]);

  await command({ type: 'follow', mode: 'mouse' });
  await desktop.x11.mouseMove(face.x - 300, face.y);
  await waitFor(async () => {
    const s = await look();
    return s.targetYawDegrees < 0 && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05 ? true : undefined;
  }, 'the head turned to the still cursor');
  results.push(['mouse, cursor still', await measure()]);
  results.push([
    'mouse, cursor moving',
    await measure(async (until) => {
      for (let i = 0; Date.now() < until; i++) {
        await desktop.x11.mouseMove(face.x + Math.round(250 * Math.sin(i / 10)), face.y + Math.round(80 * Math.cos(i / 7)));
        await sleep(50);
      }
    }),
  ]);

  await command({ type: 'follow', mode: 'camera' });
  await waitFor(async () => ((await look()).reason === 'tracking' ? true : undefined), 'camera tracking', 60_000);
  results.push(['camera (fake device)', await measure()]);
  const reason = (await look()).reason;
  await command({ type: 'follow', mode: 'off' });

  console.log(`Over ${SECONDS} s each: CPU in % of one core (host and engine processes together), pictures drawn and animation frames per second`);
  for (const [name, { cpu, drawn, frames }] of results) {
    console.log(`  ${name.padEnd(22)} CPU ${cpu.toFixed(1).padStart(5)} %   drawn ${drawn.toFixed(1).padStart(4)}/s   frames ${frames.toFixed(1).padStart(4)}/s`);
  }
  const ratio = results[3][1].cpu / results[1][1].cpu;
  console.log(`camera follow ÷ mouse follow (cursor still): CPU ${ratio.toFixed(2)}; camera state at the end: ${reason}`);
} finally {
  await app.stop({ removeData: true });
  await desktop.stop();
}
