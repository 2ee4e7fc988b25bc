import type { CommandAction } from '../../pet/bridge/sceneBridge';

/** The actions the menu offers, in menu order. */
export const ActionItems: readonly { action: CommandAction; label: string }[] = Object.freeze([
  { action: 'breath', label: '待机' },
  { action: 'walk', label: '走路' },
  { action: 'wave', label: '挥手' },
  { action: 'dance', label: '跳舞' },
  { action: 'jump', label: '跳跃' },
]);

/** The pet sizes the menu offers (window widths in logical pixels), in menu order. */
export const SizeItems: readonly { label: string; width: number }[] = Object.freeze([
  { label: '1x', width: 160 },
  { label: '2x', width: 320 },
  { label: '3x', width: 480 },
  { label: '4x', width: 640 },
  { label: '5x', width: 800 },
  { label: 'super big cup', width: 1600 },
]);

function menuButton(document: Document): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  return button;
}

/** One button per action: its label as text, the action in `data-action`. */
export function fillActions(container: HTMLElement): void {
  for (const { action, label } of ActionItems) {
    const button = menuButton(container.ownerDocument);
    button.dataset.action = action;
    button.textContent = label;
    container.append(button);
  }
}

/** One button per size: a label span and a check mark, the width in `data-width`. */
export function fillSizes(container: HTMLElement): void {
  const document = container.ownerDocument;
  for (const { label, width } of SizeItems) {
    const button = menuButton(document);
    button.dataset.width = String(width);
    const text = document.createElement('span');
    text.textContent = label;
    const check = document.createElement('span');
    check.className = 'check';
    check.textContent = '✓';
    button.append(text, check);
    container.append(button);
  }
}
