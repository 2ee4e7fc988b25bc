/**
 * A full-screen window on the pet's display (a video, a game): the pet hides while it is active and comes back
 * where it was when it leaves full screen. The window manager's EWMH full-screen state on an xterm stands in
 * for the video; the X server is the judge of whether the pet window is mapped and where.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
const xterms: Xterm[] = [];

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  await probe.shown(60_000, false);
});

afterAll(async () => {
  for (const x of xterms) x.close();
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const wmctrl = (...args: string[]) => desktop.x11.exec('wmctrl', args);

function mapState(state: string, what: string) {
  return waitFor(async () => {
    const info = await probe.window();
    return info.mapState === state ? info : undefined;
  }, what);
}

describe('a full-screen window on the pet display', () => {
  test('hides the pet while it is active; leaving full screen shows it again where it was', async () => {
    const standing = await probe.settled();
    const before = await probe.window();
    const video = await desktop.x11.openXterm('video', 100, 100, 60, 12);
    xterms.push(video);
    await wmctrl('-i', '-a', String(video.id));
    await waitFor(async () => ((await desktop.x11.activeWindow()) === video.id ? true : undefined), 'the xterm active');
    await wmctrl('-i', '-r', String(video.id), '-b', 'add,fullscreen');

    await mapState('IsUnMapped', 'the pet hidden');
    // Hidden, the character holds still: it does not walk off while the video plays.
    expect(await probe.controller()).toMatchObject({ x: standing.x, y: standing.y });

    await wmctrl('-i', '-r', String(video.id), '-b', 'remove,fullscreen');
    const after = await mapState('IsViewable', 'the pet shown again');
    expect([after.x, after.y, after.width, after.height]).toEqual([before.x, before.y, before.width, before.height]);
    expect(await probe.controller()).toMatchObject({ x: standing.x, y: standing.y });
  });

  test('a full-screen window that is not active leaves the pet on screen', async () => {
    const [video] = xterms;
    await wmctrl('-i', '-r', String(video.id), '-b', 'add,fullscreen');
    await mapState('IsUnMapped', 'the pet hidden');
    const other = await desktop.x11.openXterm('editor', 200, 200, 40, 8);
    xterms.push(other);
    await wmctrl('-i', '-a', String(other.id));
    await mapState('IsViewable', 'the pet shown while another window is active');
    await wmctrl('-i', '-a', String(video.id));
    await mapState('IsUnMapped', 'the pet hidden once the full-screen window is active again');
    video.close();
    await mapState('IsViewable', 'the pet shown once the full-screen window is gone');
  });
});
