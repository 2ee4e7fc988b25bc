import { cameraErrorText } from '../../shared/cameraError';

/**
 * Why the camera could not follow, where the user looks for it: the follow submenu shows the camera's error
 * text (and its row a red dot) from the moment the pet reports the failure until a follow mode is chosen again.
 */
export class FollowNote {
  private readonly note: HTMLElement;
  private readonly row: HTMLElement;

  constructor(menu: HTMLElement) {
    this.note = menu.querySelector<HTMLElement>('#follow-note')!;
    this.row = menu.querySelector<HTMLElement>('[data-submenu="follow"]')!;
  }

  get text(): string | null {
    return this.note.hidden ? null : this.note.textContent;
  }

  /** Takes a "camera-status" payload: a failure is shown; anything else leaves the note as it is. */
  cameraStatus(payload: unknown): void {
    const text = cameraErrorText(payload);
    if (text) this.show(text);
  }

  clear(): void {
    this.show(null);
  }

  private show(text: string | null): void {
    this.note.textContent = text ?? '';
    this.note.hidden = text === null;
    this.row.classList.toggle('has-note', text !== null);
  }
}
