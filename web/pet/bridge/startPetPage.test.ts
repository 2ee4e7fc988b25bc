import { describe, expect, it } from 'vitest';
import type { Host } from '../../shared/host';
import type { DesktopBridge } from './createDesktopBridge';
import { startPetPage, type PageGlobals, type PageStartOptions } from './startPetPage';
import { FakeHost } from './testing/fakeHost';

const absentHost: Host = {
  present: false,
  version: '0.1.1',
  invoke: (command) => Promise.reject(new Error(`no host: ${command}`)),
  listen: () => () => undefined,
  emitTo: () => Promise.reject(new Error('no host')),
};

const fakeDesktop = { bridge: { role: 'pet' }, controller: { mode: 'idle' } } as unknown as DesktopBridge;

function start(overrides: Partial<PageStartOptions> = {}) {
  const globals: PageGlobals = {};
  const shown: string[] = [];
  const logs: Array<[string, unknown]> = [];
  const order: string[] = [];
  const options: PageStartOptions = {
    globals,
    host: absentHost,
    loadBytes: async () => new Uint8Array([1, 2, 3]).buffer,
    loadJson: async () => ({ garments: [] }),
    createBridge: async () => fakeDesktop,
    // Scene module double: records that it was loaded and what it found published.
    loadScene: async () => {
      order.push(`scene sees model ${globals.PET_MODEL} and bridge ${globals.desktopPet ? 'yes' : 'no'}`);
    },
    showFailure: (text) => shown.push(text),
    log: (prefix, error) => logs.push([prefix, error]),
    ...overrides,
  };
  return { run: startPetPage(options), globals, shown, logs, order };
}

describe('startPetPage', () => {
  it('in a browser publishes model, catalogue and eye config, then loads the scene without a bridge', async () => {
    const page = start();
    await page.run;
    expect(page.order).toEqual(['scene sees model AQID and bridge no']);
    expect(page.globals.FIXED_GARMENT_PROJECT).toEqual({ garments: [] });
    expect(page.globals.EYE_CONFIG).toMatchObject({ positionY: 1.79, width: 1.46, height: 0.6776233183856503, projectionDirection: [0, 0, -1] });
    expect('desktopPet' in page.globals || 'desktopWorld' in page.globals).toBe(false);
    expect(page.shown).toEqual([]);
  });

  it('in desktop mode publishes the bridge and the controller before the scene loads', async () => {
    const page = start({ host: new FakeHost() });
    await page.run;
    expect(page.order).toEqual(['scene sees model AQID and bridge yes']);
    expect(page.globals.desktopPet).toBe(fakeDesktop.bridge);
    expect(page.globals.desktopWorld).toBe(fakeDesktop.controller);
  });

  it.each([
    ['the model missing', { loadBytes: () => Promise.reject(new Error('./pet-animated.glb: 404')) }, '启动失败：模型读取失败'],
    ['the catalogue missing', { loadJson: () => Promise.reject(new Error('./clothes.json: 404')) }, '启动失败：衣服读取失败'],
    ['the catalogue not JSON', { loadJson: () => Promise.reject(new SyntaxError('Unexpected token')) }, '启动失败：衣服读取失败'],
    ['the desktop boot failing', { createBridge: () => Promise.reject(new Error('桌宠窗口不存在')) }, '启动失败：桌宠窗口不存在'],
    ['the scene failing to load', { loadScene: () => Promise.reject(new Error('场景模块缺失')) }, '启动失败：场景模块缺失'],
  ])('with %s shows the failure and, in desktop mode, the pet window', async (_name, overrides, text) => {
    const host = new FakeHost();
    const page = start({ host, ...overrides });
    await page.run;
    await Promise.resolve();
    expect(page.shown).toEqual([text]);
    expect(page.logs).toHaveLength(1);
    expect(host.callsOf('show_pet')).toHaveLength(1);
    expect(host.shown).toBe(true);
  });

  it('in a browser shows the failure without calling the host', async () => {
    const page = start({ loadBytes: () => Promise.reject(new Error('404')) });
    await page.run;
    expect(page.shown).toEqual(['启动失败：模型读取失败']);
    expect(page.logs).toHaveLength(1);
  });

  it('only logs when showing the pet window fails too', async () => {
    const host = new FakeHost();
    host.failures.show_pet = '桌宠窗口不存在';
    const page = start({ host, loadBytes: () => Promise.reject(new Error('404')) });
    await page.run;
    await new Promise((resolve) => setImmediate(resolve));
    expect(page.logs.map(([prefix]) => prefix)).toEqual(['[pet]', '[desktop]']);
  });
});
