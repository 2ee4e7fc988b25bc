/**
 * A small note at the pet, above its head: what the user should know and would not see otherwise (why the
 * camera could not follow). It lets clicks through and is part of the window's drawn shape.
 */
export interface PetNote {
  show(text: string): void;
  clear(): void;
}

/** The note as an element of the pet page's stage, made when it is first shown. */
export function pageNote(document: Document): PetNote {
  let note: HTMLElement | null = null;
  return {
    show(text) {
      if (!note) {
        note = document.createElement('div');
        note.id = 'pet-note';
        note.className = 'pet-note';
        note.setAttribute('role', 'status');
        note.dataset.windowShape = '';
        (document.getElementById('stage') ?? document.body).append(note);
      }
      note.textContent = text;
      note.hidden = false;
    },
    clear() {
      if (note) note.hidden = true;
    },
  };
}
