/**
 * The lab's eye section: the configuration fields, blink buttons, the frame-by-frame preview, automatic
 * blinking again, and the export of the configuration. Every element is optional.
 */
import { EYE_CONFIG_FILE, eyeConfigFileText } from './eyeConfigFile';
import { eyeFieldText, eyeFieldValue, eyeFrameText, isEyeLabSide, type EyeLabSide } from './eyeFields';
import { offerTextDownload } from './textDownload';

/** What the eye section needs of the eye projector. */
export interface EyeLabTarget {
  /** The configuration in force. */
  readonly config: object;
  /** Frames are set by hand; random blinks wait. */
  readonly manual: boolean;
  /** Throws with the user's message when the change is refused; nothing changes then. */
  setConfig(change: Record<string, unknown>): void;
  blink(side: EyeLabSide, reason: string): void;
  setFrame(side: EyeLabSide, frame: number): void;
  resume(): void;
}

/** The eye projector as the lab's eye section uses it, when it offers every operation the section calls. */
export function eyeLabTarget(eyes: Partial<EyeLabTarget> | null | undefined): EyeLabTarget | null {
  if (!eyes?.config || typeof eyes.manual !== 'boolean') return null;
  const operations = [eyes.setConfig, eyes.blink, eyes.setFrame, eyes.resume];
  return operations.every((operation) => typeof operation === 'function') ? (eyes as EyeLabTarget) : null;
}

export const EYE_STATUS = Object.freeze({ manual: '手动逐帧预览', automatic: '自动眨眼 · 随机 2–5 秒' });

export interface EyeLabOptions {
  document: Document;
  eyes: EyeLabTarget;
  /** Where the page keeps the configuration in force (`window.EYE_CONFIG`). */
  publish(config: object): void;
  /** Offers the exported file; a download from the page by default. */
  offerFile?(file: { name: string; type: string }, text: string): void;
}

export class EyeLabControls {
  private readonly document: Document;
  private readonly eyes: EyeLabTarget;
  private readonly publish: (config: object) => void;
  private readonly offerFile: (file: { name: string; type: string }, text: string) => void;

  constructor(options: EyeLabOptions) {
    this.document = options.document;
    this.eyes = options.eyes;
    this.publish = options.publish;
    this.offerFile = options.offerFile ?? ((file, text) => offerTextDownload(this.document, file, text));
  }

  private element<T extends HTMLElement = HTMLElement>(id: string): T | null {
    return this.document.getElementById(id) as T | null;
  }

  private fields(): HTMLInputElement[] {
    return [...this.document.querySelectorAll<HTMLInputElement>('[data-eye-config]')];
  }

  private setText(id: string, text: string): void {
    const element = this.element(id);
    if (element && element.textContent !== text) element.textContent = text;
  }

  wire(): void {
    for (const field of this.fields()) field.addEventListener('change', () => this.fieldChanged(field));
    for (const button of this.document.querySelectorAll<HTMLElement>('[data-eye-blink]')) {
      button.addEventListener('click', () => {
        const side = button.dataset.eyeBlink;
        if (isEyeLabSide(side)) this.eyes.blink(side, 'button');
      });
    }
    const frame = this.element<HTMLInputElement>('eye-frame');
    const side = this.element<HTMLSelectElement>('eye-side');
    const showFrame = (): void => {
      if (!frame) return;
      const chosen = side?.value ?? 'both';
      if (isEyeLabSide(chosen)) this.eyes.setFrame(chosen, Number(frame.value));
      this.setText('eye-frame-value', eyeFrameText(frame.value));
    };
    frame?.addEventListener('input', showFrame);
    side?.addEventListener('change', showFrame);
    this.element('eye-auto')?.addEventListener('click', () => {
      this.eyes.resume();
      if (frame) frame.value = '0';
      this.setText('eye-frame-value', eyeFrameText(0));
    });
    this.element('eye-save')?.addEventListener('click', () => this.offerFile(EYE_CONFIG_FILE, eyeConfigFileText(this.currentConfig())));
    this.refresh();
  }

  /**
   * The projector changed: the page's configuration, every field and the blink status follow it. The field
   * the user is typing in keeps the text typed so far (blinks change the projector many times a second); it
   * is brought up to date when its change has been applied or refused.
   */
  refresh(editing: Element | null = this.document.activeElement): void {
    const config = this.currentConfig();
    this.publish(config);
    for (const field of this.fields()) {
      if (field === editing) continue;
      const value = config[field.dataset.eyeConfig ?? ''];
      if (field.type === 'checkbox') field.checked = value === true;
      else if (field.value !== eyeFieldText(value)) field.value = eyeFieldText(value);
    }
    this.setText('eye-status', this.eyes.manual ? EYE_STATUS.manual : EYE_STATUS.automatic);
  }

  private currentConfig(): Record<string, unknown> {
    return structuredClone(this.eyes.config) as Record<string, unknown>;
  }

  private fieldChanged(field: HTMLInputElement): void {
    const name = field.dataset.eyeConfig ?? '';
    try {
      this.eyes.setConfig({ [name]: eyeFieldValue(name, field) });
      this.setText('eye-error', '');
    } catch (error) {
      this.setText('eye-error', error instanceof Error ? error.message : String(error));
    }
    this.refresh(null); // every field, this one too, shows the configuration in force
  }
}
