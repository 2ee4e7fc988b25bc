/**
 * Notes about the user's desktop that the menu shows once each (the host's `desktop_notes`): for now only that a
 * GNOME session needs a new log-in before the pet's shell extension, installed while the shell ran, works. Until
 * then the pet sees only X11 windows there. A note once shown is remembered in the panel's web storage and never
 * shown again.
 */
import './desktopNote.css';

/** The texts of the notes the host may name; a name not listed here is not shown. */
export const DESKTOP_NOTE_TEXTS: Readonly<Record<string, string>> = Object.freeze({
  'gnome-login': '请注销并重新登录 GNOME 一次：之后桌宠才能站在所有窗口上、跟随鼠标，并让点击穿过角色周围。',
});

export const SHOWN_NOTES_KEY = 'desktop-notes-shown-v1';

/** The notes to show now: known ones the host names that were not shown before, in the host's order. */
export function notesToShow(named: unknown, shownBefore: readonly string[]): string[] {
  if (!Array.isArray(named)) return [];
  const fresh = named.filter((name): name is string => typeof name === 'string' && Object.prototype.hasOwnProperty.call(DESKTOP_NOTE_TEXTS, name) && !shownBefore.includes(name));
  return [...new Set(fresh)];
}

/** The names kept in storage; anything unreadable counts as none shown. */
export function readShownNotes(stored: string | null): string[] {
  try {
    const value: unknown = stored === null ? [] : JSON.parse(stored);
    return Array.isArray(value) ? value.filter((name): name is string => typeof name === 'string') : [];
  } catch {
    return [];
  }
}

export interface DesktopNoteOptions {
  /** Where the note goes (the menu card). */
  menu: HTMLElement;
  /** The host's `desktop_notes`. */
  fetchNotes: () => Promise<unknown>;
  storage?: Storage;
}

export class DesktopNote {
  private readonly options: DesktopNoteOptions;
  private element: HTMLElement | null = null;

  constructor(options: DesktopNoteOptions) {
    this.options = options;
  }

  /** The menu is being shown: a note shown at an earlier showing goes, a new one is shown (and remembered). */
  async refresh(): Promise<void> {
    this.element?.remove();
    this.element = null;
    const storage = this.options.storage ?? window.localStorage;
    const shown = readShownNotes(storage.getItem(SHOWN_NOTES_KEY));
    const names = notesToShow(await this.options.fetchNotes().catch(() => []), shown);
    if (names.length === 0) return;
    const note = this.options.menu.ownerDocument.createElement('p');
    note.className = 'desktop-note';
    note.setAttribute('role', 'note');
    note.textContent = names.map((name) => DESKTOP_NOTE_TEXTS[name]).join(' ');
    this.options.menu.append(note);
    this.element = note;
    storage.setItem(SHOWN_NOTES_KEY, JSON.stringify([...shown, ...names]));
  }
}
