import { describe, expect, it } from 'vitest';

import { notesToShow, readShownNotes } from './desktopNote';

describe('notesToShow', () => {
  it.each([
    ['a known note not shown before', ['gnome-login'], [], ['gnome-login']],
    ['a note shown before', ['gnome-login'], ['gnome-login'], []],
    ['an unknown name', ['kwin-restart'], [], []],
    ['a name twice', ['gnome-login', 'gnome-login'], [], ['gnome-login']],
    ['no notes', [], [], []],
    ['not a list', 'gnome-login', [], []],
    ['null', null, [], []],
    ['names that are not texts', [1, { name: 'gnome-login' }], [], []],
    ['a property of every object', ['toString', 'constructor'], [], []],
  ])('%s', (_name, named, shownBefore, expected) => {
    expect(notesToShow(named, shownBefore)).toEqual(expected);
  });
});

describe('readShownNotes', () => {
  it.each([
    ['nothing stored', null, []],
    ['a list of names', '["gnome-login"]', ['gnome-login']],
    ['text that is not JSON', '{gnome', []],
    ['JSON that is not a list', '{"gnome-login":true}', []],
    ['a list with other values', '["gnome-login", 3, null]', ['gnome-login']],
  ])('%s', (_name, stored, expected) => {
    expect(readShownNotes(stored)).toEqual(expected);
  });
});
