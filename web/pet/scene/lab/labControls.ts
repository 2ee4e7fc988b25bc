/**
 * The motion lab's controls and read-outs on the pet page. Every element is optional: the page as shipped
 * may hide or omit the lab furniture, and the scene works the same without it.
 */
import type { ActionView } from '../actions/actionDirector';
import { ActionDescriptions, ActionTitles, formatSpeed, sourceLabel, type ActionName } from '../actions/actionSet';

export interface LabHandlers {
  choose(action: string): void;
  togglePause(): void;
  setSpeed(value: number): void;
  resetView(): void;
  setTurnDegrees(degrees: number): void;
  showBones(visible: boolean): void;
}

const PAUSED_TEXT = '▶ 继续播放';
const PLAYING_TEXT = 'Ⅱ 暂停动画';

export class LabControls implements ActionView {
  private readonly document: Document;

  constructor(document: Document) {
    this.document = document;
  }

  private element<T extends HTMLElement = HTMLElement>(selector: string): T | null {
    return this.document.querySelector<T>(selector);
  }

  private setText(selector: string, text: string): void {
    const element = this.element(selector);
    if (element) element.textContent = text;
  }

  wire(handlers: LabHandlers): void {
    for (const button of this.document.querySelectorAll<HTMLElement>('[data-action]')) {
      button.addEventListener('click', () => handlers.choose(button.dataset.action ?? ''));
    }
    this.element('#pause')?.addEventListener('click', () => handlers.togglePause());
    const speed = this.element<HTMLInputElement>('#speed');
    speed?.addEventListener('input', () => {
      const value = Number(speed.value);
      handlers.setSpeed(value);
      this.setText('#speed-value', formatSpeed(value));
    });
    this.element('#reset')?.addEventListener('click', () => handlers.resetView());
    const turn = this.element<HTMLInputElement>('#turn');
    turn?.addEventListener('input', () => handlers.setTurnDegrees(Number(turn.value)));
    const bones = this.element<HTMLInputElement>('#bones');
    bones?.addEventListener('change', () => handlers.showBones(bones.checked));
  }

  showAction(action: ActionName): void {
    this.setText('#state', ActionTitles[action]);
    this.setText('#action-title', ActionTitles[action]);
    this.setText('#description', ActionDescriptions[action]);
    this.setText('#source-type', sourceLabel(action));
    for (const button of this.document.querySelectorAll<HTMLElement>('[data-action]')) {
      const active = button.dataset.action === action;
      button.classList.toggle('active', active);
      button.setAttribute('aria-pressed', String(active));
    }
  }

  showPause(paused: boolean): void {
    const button = this.element('#pause');
    if (!button) return;
    button.textContent = paused ? PAUSED_TEXT : PLAYING_TEXT;
    button.setAttribute('aria-pressed', String(paused));
  }

  showElapsed(modeTime: number): void {
    this.setText('#elapsed', `${modeTime.toFixed(1)} s`);
  }

  resetTurnSlider(): void {
    const turn = this.element<HTMLInputElement>('#turn');
    if (turn) turn.value = '0';
  }

  showBoneCount(count: number): void {
    this.setText('#bone-count', `${count} 根骨骼`);
  }

  hideLoading(): void {
    // The page styles the overlay's display, which would override the hidden attribute.
    const loading = this.element('#loading');
    if (loading) loading.style.display = 'none';
  }

  /** Shows the overlay with `text`, also after `hideLoading`. */
  showLoading(text: string): void {
    this.setText('#loading', text);
    const loading = this.element('#loading');
    if (loading) loading.style.display = '';
  }

  enableAll(): void {
    for (const control of this.document.querySelectorAll<HTMLButtonElement | HTMLInputElement>('button, input')) {
      control.disabled = false;
    }
  }
}
