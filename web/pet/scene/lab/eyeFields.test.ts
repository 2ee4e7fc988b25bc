import { describe, expect, it } from 'vitest';
import { defaultEyeConfig } from '../../face/eyeConfig';
import { eyeConfigFileText } from './eyeConfigFile';
import { eyeFieldText, eyeFieldValue, eyeFrameText } from './eyeFields';

describe('eye field texts', () => {
  it.each([
    [0.6776233183856503, '0.67762'],
    [(2 * 207) / 446, '0.92825'],
    [1.79, '1.79'],
    [30, '30'],
    [0.0015, '0.0015'],
    [0.000004, '0'],
    [-0, '0'],
    [-0.123456, '-0.12346'],
    [[0, 0, -1], '0, 0, -1'],
    [[0.1234567, 0, -1], '0.12346, 0, -1'],
    [true, 'true'],
  ])('%j shows as %s', (value, text) => {
    expect(eyeFieldText(value)).toBe(text);
  });

  it('the frame read-out', () => {
    expect([eyeFrameText(0), eyeFrameText('7')]).toEqual(['0 / 12', '7 / 12']);
  });
});

describe('eye field input', () => {
  const text = (value: string) => ({ type: 'text', checked: false, value });
  it.each([
    ['projectionDirection', text('0, 0, -1'), [0, 0, -1]],
    ['projectionDirection', text(' 1 ,2,3'), [1, 2, 3]],
    ['projectionDirection', text('0, 0'), [0, 0]],
    ['projectionDirection', text('a, 0, 0'), [Number.NaN, 0, 0]],
    ['projectionDirection', text('0, 0, -1,'), [0, 0, -1, Number.NaN]],
    ['width', text('2'), 2],
    ['width', text('  '), Number.NaN],
    ['positionX', text(''), Number.NaN],
    ['surfaceOffset', text('5e-3'), 0.005],
    ['lockAspect', { type: 'checkbox', checked: true, value: 'on' }, true],
    ['lockAspect', { type: 'checkbox', checked: false, value: 'on' }, false],
  ])('%s from %j', (field, input, value) => {
    expect(eyeFieldValue(field, input)).toEqual(value);
  });
});

describe('the exported eye configuration file', () => {
  const defaults = defaultEyeConfig();

  it('is a comment, the assignment of the record in its field order, two-space indented, and "};"', () => {
    const lines = eyeConfigFileText(defaults).split('\n');
    expect(lines).toEqual([
      '// Model bind-pose coordinates. Orthographic frontal projection.',
      'window.EYE_CONFIG = {',
      '  "positionX": 0,',
      '  "positionY": 1.79,',
      '  "width": 1.46,',
      '  "height": 0.6776233183856503,',
      '  "projectionDepth": 0.85,',
      '  "projectionDirection": [',
      '    0,',
      '    0,',
      '    -1',
      '  ],',
      '  "surfaceOffset": 0.0015,',
      '  "animationFPS": 30,',
      '  "projectionZ": 0.7,',
      '  "lockAspect": true,',
      '  "randomBlinkMin": 2,',
      '  "randomBlinkMax": 5',
      '};',
      '',
    ]);
  });

  it('run as a script, sets the same configuration', () => {
    const page: { EYE_CONFIG?: unknown } = {};
    new Function('window', eyeConfigFileText(defaults))(page);
    expect(page.EYE_CONFIG).toEqual(defaults);
  });
});
