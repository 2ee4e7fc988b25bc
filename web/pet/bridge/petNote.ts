/**
 * A small note at the pet, above its head: what the user should know and would not see otherwise (why the
 * camera could not follow). It lets clicks through and is part of the window's drawn shape.
 */
export interface PetNote {
  /** `headTop`: how far down the window the character's head begins (0…1); the note sits just above it. */
  show(text: string, headTop?: number): void;
  clear(): void;
}

/** The note's lowest place: its bottom this far up from the window's bottom at most, so that it stays inside. */
const HIGHEST_BOTTOM = 0.85;

/** The note as an element of the pet page's stage, made when it is first shown. */
export function pageNote(document: Document): PetNote {
  let note: HTMLElement | null = null;
  return {
    show(text, headTop) {
      if (!note) {
        note = document.createElement('div');
        note.id = 'pet-note';
        note.className = 'pet-note';
        note.setAttribute('role', 'status');
        note.dataset.windowShape = '';
        (document.getElementById('stage') ?? document.body).append(note);
      }
      note.textContent = text;
      // Just above the head when its place is known, else at the window's top.
      const fromBottom = headTop === undefined ? null : Math.min(HIGHEST_BOTTOM, Math.max(0, 1 - headTop));
      note.style.top = fromBottom === null ? '' : 'auto';
      note.style.bottom = fromBottom === null ? '' : `calc(${(fromBottom * 100).toFixed(2)}% + 4px)`;
      note.hidden = false;
    },
    clear() {
      if (note) note.hidden = true;
    },
  };
}
