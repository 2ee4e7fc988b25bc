import { describe, expect, it } from 'vitest';
import { launchSettings, parseArm, type BenchBuild } from './benchBuilds';

const work: BenchBuild = { label: 'work', binary: '/b/mossle', commit: '' };

describe('parseArm', () => {
  it.each([
    ['lp1:LP_NUM_THREADS=1', 'lp1', [], { LP_NUM_THREADS: '1' }],
    ['soft:--disable-gpu-compositing', 'soft', ['--disable-gpu-compositing'], {}],
    ['both:--a,--b=2,X=y=z', 'both', ['--a', '--b=2'], { X: 'y=z' }],
    ['bare:', 'bare', [], {}],
  ])('%s', (text, label, engineFlags, env) => {
    expect(parseArm(text, work)).toEqual({ ...work, label, engineFlags, env });
  });

  it.each(['no-colon', ':X=1', 'bad:NOVALUE', 'bad:=1'])('refuses %s', (text) => {
    expect(() => parseArm(text, work)).toThrow();
  });
});

describe('launchSettings', () => {
  it("puts the benchmark's own switches before the arm's", () => {
    const arm = parseArm('soft:--disable-gpu-compositing,LP_NUM_THREADS=1', work);
    expect(launchSettings(arm, ['--use-fake-device-for-media-stream'])).toEqual({
      binary: '/b/mossle',
      engineFlags: ['--use-fake-device-for-media-stream', '--disable-gpu-compositing'],
      env: { LP_NUM_THREADS: '1' },
    });
    expect(launchSettings(work)).toEqual({ binary: '/b/mossle', engineFlags: [], env: {} });
  });
});
