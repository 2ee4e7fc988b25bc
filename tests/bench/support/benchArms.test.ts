import { describe, expect, test } from 'vitest';

import { parseArm } from './benchArms';

describe('parseArm', () => {
  test.each([
    ['work', { name: 'work', env: {} }],
    ['onegl*3', { name: 'onegl', env: {}, apps: 3 }],
    ['lp1:LP_NUM_THREADS=1', { name: 'lp1', env: { LP_NUM_THREADS: '1' } }],
    // A value may hold "=" itself (an engine switch with its own value); empty pairs are left out.
    [
      'sw*2:QTWEBENGINE_CHROMIUM_FLAGS=--use-gl=desktop --disable-gpu-compositing;;MOSSLE_BINARY=/tmp/m',
      { name: 'sw', env: { QTWEBENGINE_CHROMIUM_FLAGS: '--use-gl=desktop --disable-gpu-compositing', MOSSLE_BINARY: '/tmp/m' }, apps: 2 },
    ],
  ])('%s', (text, arm) => {
    expect(parseArm(text)).toEqual(arm);
  });

  test.each(['a*0', 'a*1.5', 'a*x', 'a*', '*2', 'a:NOVALUE', 'a:=1'])('%s is refused', (text) => {
    expect(() => parseArm(text)).toThrow();
  });
});
