/** What the menu marks from a pet status: the chosen size, follow mode and action, and the gravity switch. */
export interface MenuMarks {
  width: unknown;
  followMode: unknown;
  mode: unknown;
  gravityEnabled: boolean;
}

/**
 * Reads a "pet-status" payload (sent by another page, so anything may arrive): null for what is not a record.
 * Gravity stays on unless the status says exactly false.
 */
export function marksFromStatus(payload: unknown): MenuMarks | null {
  if (typeof payload !== 'object' || payload === null || Array.isArray(payload)) return null;
  const status = payload as Record<string, unknown>;
  return {
    width: status.width,
    followMode: status.followMode,
    mode: status.mode,
    gravityEnabled: status.gravityEnabled !== false,
  };
}

function markAll(root: ParentNode, selector: string, isActive: (element: HTMLElement) => boolean): void {
  for (const element of root.querySelectorAll<HTMLElement>(selector)) element.classList.toggle('active', isActive(element));
}

/** Marks exactly the buttons that match the status. */
export function applyMarks(root: ParentNode, marks: MenuMarks): void {
  markAll(root, '[data-width]', (button) => Number(button.dataset.width) === marks.width);
  markAll(root, '[data-follow]', (button) => button.dataset.follow === marks.followMode);
  markAll(root, '[data-action]', (button) => button.dataset.action === marks.mode);
}

/** Shows the gravity switch: its check mark and its pressed state. */
export function showGravity(button: HTMLElement, enabled: boolean): void {
  button.classList.toggle('active', enabled);
  button.setAttribute('aria-pressed', String(enabled));
}
