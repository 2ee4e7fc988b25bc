import { describe, expect, it } from 'vitest';
import { readPetCommand, REFUSED } from './petCommand';

describe('readPetCommand', () => {
  it.each([
    ['no payload', null, null],
    ['a text', 'status', null],
    ['an array', [{ type: 'status' }], null],
    ['an unknown type', { type: 'dance' }, null],
    ['a type that is not a text', { type: 1 }, null],
    ['status', { type: 'status' }, { type: 'status' }],
    ['size 480', { type: 'size', width: 480 }, { type: 'size', width: 480 }],
    ['size 500', { type: 'size', width: 500 }, REFUSED],
    ['size as text', { type: 'size', width: '480' }, REFUSED],
    ['follow mouse', { type: 'follow', mode: 'mouse' }, { type: 'follow', mode: 'mouse' }],
    ['follow eyes', { type: 'follow', mode: 'eyes' }, REFUSED],
    ['mirror with a truthy text', { type: 'mirror', enabled: 'no' }, { type: 'mirror', enabled: true }],
    ['topmost without a value', { type: 'topmost' }, { type: 'topmost', enabled: false }],
    ['gravity 0', { type: 'gravity', enabled: 0 }, { type: 'gravity', enabled: false }],
    ['reset with extra fields', { type: 'reset', width: 1 }, { type: 'reset' }],
    ['action wave', { type: 'action', action: 'wave' }, { type: 'action', action: 'wave' }],
    ['action lift (not a panel action)', { type: 'action', action: 'lift' }, REFUSED],
    ['pause 1', { type: 'pause', paused: 1 }, { type: 'pause', paused: true }],
  ])('%s', (_name, payload, expected) => {
    expect(readPetCommand(payload)).toEqual(expected);
  });
});
