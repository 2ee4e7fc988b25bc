import { describe, expect, test } from 'vitest';

import { announcedEndings, eventRate, fewerByChance } from './crashRates';

describe('announcedEndings', () => {
  const output = [
    'js: something the page said',
    'Mossle crashed (SIGSEGV); starting it again in 1 s; crash report: /tmp/d/crashes/crash-20270103-025144-11358.txt',
    'Mossle: the main thread has not run for 45 s; ending the application',
    'Mossle crashed (SIGABRT); starting it again in 2 s; crash report: /tmp/d/crashes/crash-2.txt',
    'Mossle crashed (SIGKILL); starting it again in 4 s',
    'Mossle asked to be started again (its pages could not be brought back); starting it again in 1 s',
    'Mossle crashed while starting (SIGBUS); it is not started again; crash report: /tmp/d/crashes/crash-3.txt',
  ].join('\n');

  test('each supervisor line in order, its signal, its report, and a watchdog line before it marking a hang', () => {
    expect(announcedEndings(output).map(({ signal, hang, report }) => ({ signal, hang, report }))).toEqual([
      { signal: 'SIGSEGV', hang: false, report: '/tmp/d/crashes/crash-20270103-025144-11358.txt' },
      { signal: 'SIGABRT', hang: true, report: '/tmp/d/crashes/crash-2.txt' },
      { signal: 'SIGKILL', hang: false, report: undefined },
      { signal: 'restart asked', hang: false, report: undefined },
      { signal: 'SIGBUS', hang: false, report: '/tmp/d/crashes/crash-3.txt' },
    ]);
  });

  test('a page quoting the words mid-line is no ending', () => {
    expect(announcedEndings('js: "Mossle crashed (SIGSEGV)" was printed\nall well')).toEqual([]);
  });
});

describe('eventRate', () => {
  // Garwood intervals as tabulated (chi-square quantiles / 2).
  test.each([
    { events: 0, hours: 1, low: 0, high: 3.689 },
    { events: 1, hours: 1, low: 0.0253, high: 5.572 },
    { events: 5, hours: 1, low: 1.623, high: 11.668 },
    { events: 10, hours: 4, low: 4.795 / 4, high: 18.39 / 4 },
  ])('$events events in $hours h', ({ events, hours, low, high }) => {
    const rate = eventRate(events, hours);
    expect(rate.rate).toBeCloseTo(events / hours, 9);
    expect(rate.low).toBeCloseTo(low, 2);
    expect(rate.high).toBeCloseTo(high, 2);
  });
});

describe('fewerByChance', () => {
  test.each([
    // Equal hours: each of the k events lands in B with probability 1/2; none there has chance 2^-k.
    { name: '7 against 0, equal hours', a: { events: 7, hours: 10 }, b: { events: 0, hours: 10 }, p: 1 / 128 },
    { name: '1 against 0, equal hours: no evidence', a: { events: 1, hours: 0.75 }, b: { events: 0, hours: 0.75 }, p: 0.5 },
    // B ran three times as long: an event lands there with probability 3/4.
    { name: '4 against 0, B three times as long', a: { events: 4, hours: 1 }, b: { events: 0, hours: 3 }, p: 0.25 ** 4 },
    // All but the one of A in B: only one way of the sixteen has B with four.
    { name: 'B with more events than A', a: { events: 1, hours: 5 }, b: { events: 3, hours: 5 }, p: 15 / 16 },
    { name: 'no events at all', a: { events: 0, hours: 5 }, b: { events: 0, hours: 5 }, p: 1 },
  ])('$name', ({ a, b, p }) => {
    expect(fewerByChance(a, b)).toBeCloseTo(p, 9);
  });
});
