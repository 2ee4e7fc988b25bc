/**
 * Two things the desktop side does for a desktop that is not as the pet expects: it hands the scene's drawn
 * shape to the host only while no compositing manager runs, and it says at the pet why the camera could not
 * follow, until a follow mode is chosen again.
 */
import { describe, expect, it } from 'vitest';
import { bootDesktopHarness } from './testing/desktopHarness';

async function bootReady(compositing: boolean) {
  const harness = await bootDesktopHarness();
  harness.host.compositing = compositing;
  harness.bridge.ready();
  await harness.clock.advance(50);
  return harness;
}

describe('the drawn shape', () => {
  it('is wanted exactly while no compositing manager runs, as the host tells', async () => {
    const { host, bridge, clock } = await bootReady(false);
    const link = bridge.drawnShape!;
    const changes: boolean[] = [];
    link.onWanted((wanted) => changes.push(wanted));
    expect(link.wanted()).toBe(true);
    link.send([0, 0, 10, 20]);
    await clock.advance(10);
    expect(host.petShape).toEqual([0, 0, 10, 20]);

    host.emit('compositor-running', true);
    expect([link.wanted(), changes]).toEqual([false, [false]]);
    link.send([1, 1, 1, 1]);
    await clock.advance(10);
    expect(host.petShape, 'nothing sent while composited').toEqual([0, 0, 10, 20]);

    host.emit('compositor-running', false);
    expect([link.wanted(), changes]).toEqual([true, [false, true]]);
    host.emit('compositor-running', 'maybe');
    expect(link.wanted(), 'anything but false counts as composited').toBe(false);
  });

  it('is not wanted on a composited desktop, and nothing is asked before the scene is ready', async () => {
    const harness = await bootDesktopHarness();
    expect(harness.host.callsOf('compositor_running')).toEqual([]);
    harness.bridge.ready();
    await harness.clock.advance(50);
    expect(harness.host.callsOf('compositor_running')).toHaveLength(1);
    expect(harness.bridge.drawnShape!.wanted()).toBe(false);
  });
});

describe('the note at the pet', () => {
  const failed = { enabled: false, requested: false, mirror: true, reason: 'error', status: '没有找到摄像头', error: '没有找到摄像头' };
  const off = { enabled: false, requested: false, mirror: true, reason: 'off', status: '摄像头已关闭', error: '' };

  it('says why the camera could not follow until a follow mode is chosen again', async () => {
    const { host, bridge, clock, note } = await bootReady(true);
    expect(note()).toBe(null);
    bridge.setCameraState(off);
    expect(note(), 'an ordinary state says nothing').toBe(null);
    bridge.setCameraState(failed);
    expect(note()).toBe('没有找到摄像头');
    bridge.setCameraState(off);
    host.emit('pet-command', { type: 'reset' });
    await clock.advance(10);
    expect(note(), 'kept over later states and other commands').toBe('没有找到摄像头');
    host.emit('pet-command', { type: 'follow', mode: 'mouse' });
    await clock.advance(10);
    expect(note()).toBe(null);
  });
});
