import { describe, expect, it } from 'vitest';
import { parsePetSettings, readPetSettings, SETTINGS_KEY, writePetSettings } from './petSettings';
import { MemoryStorage } from './testing/memoryStorage';

const defaults = { width: 320, position: null, topmost: true, cameraMirror: true, gravityEnabled: true };

describe('parsePetSettings', () => {
  it.each([
    ['nothing stored', null, defaults],
    ['not JSON', '{width: 480', defaults],
    ['JSON null', 'null', defaults],
    ['a number', '42', defaults],
    ['an array', '[480]', defaults],
    ['a text', '"settings"', defaults],
    ['a width not among the sizes', '{"width":300}', defaults],
    ['a huge width', '{"width":1e308}', defaults],
    ['a width as text', '{"width":"480"}', defaults],
    ['a position whose x is a text', '{"position":{"x":"10","y":20}}', defaults],
    ['a position overflowing to infinity', '{"position":{"x":1e999,"y":20}}', defaults],
    ['a position with NaN (written as null)', '{"position":{"x":null,"y":20}}', defaults],
    ['a position that is an array', '{"position":[10,20]}', defaults],
    ['flags of the wrong type', '{"topmost":"false","cameraMirror":0,"gravityEnabled":null}', defaults],
    ['a hostile prototype key', '{"__proto__":{"width":480},"constructor":1}', defaults],
    [
      'a whole valid record',
      '{"width":480,"position":{"x":-10.5,"y":20.25},"topmost":false,"cameraMirror":false,"gravityEnabled":false}',
      { width: 480, position: { x: -10.5, y: 20.25 }, topmost: false, cameraMirror: false, gravityEnabled: false },
    ],
    ['a partial record', '{"width":1600,"gravityEnabled":false}', { ...defaults, width: 1600, gravityEnabled: false }],
  ])('%s', (_name, text, expected) => {
    expect(parsePetSettings(text)).toEqual(expected);
  });
});

describe('stored settings', () => {
  it('round-trip whole, all five fields', () => {
    const storage = new MemoryStorage();
    const settings = { width: 640, position: { x: 12.25, y: -3 }, topmost: false, cameraMirror: true, gravityEnabled: false };
    writePetSettings(storage, settings);
    expect(JSON.parse(storage.getItem(SETTINGS_KEY)!)).toEqual(settings);
    expect(readPetSettings(storage)).toEqual(settings);
  });

  it('read as defaults when the storage refuses reading', () => {
    const storage = { getItem: () => { throw new Error('SecurityError'); }, setItem: () => undefined };
    expect(readPetSettings(storage)).toEqual(defaults);
  });
});
