/**
 * The lab's eye fields: how a configuration value is shown in its field and how a field's input is read back
 * into a value for the eye projector (which checks it).
 */

/** Which eyes the lab's blink buttons and frame selector address. */
export type EyeLabSide = 'both' | 'left' | 'right';

export function isEyeLabSide(value: unknown): value is EyeLabSide {
  return value === 'both' || value === 'left' || value === 'right';
}

/** The last blink frame the frame slider reaches. */
export const LAST_EYE_FRAME = 12;

/** A number rounded to five decimals, written without trailing zeros. */
function shortNumber(value: number): string {
  return String(Number(value.toFixed(5)));
}

/** What a field shows for a configuration value: numbers rounded, the direction's numbers joined by ", ". */
export function eyeFieldText(value: unknown): string {
  if (typeof value === 'number') return Number.isFinite(value) ? shortNumber(value) : String(value);
  if (Array.isArray(value)) return value.map((part) => (typeof part === 'number' ? shortNumber(part) : String(part))).join(', ');
  return String(value ?? '');
}

/** Text as a number; an empty text is no number (and no 0), so the projector refuses it. */
function textNumber(text: string): number {
  return text.trim() === '' ? Number.NaN : Number(text);
}

/** A field's input read as the value of its configuration field. */
export function eyeFieldValue(field: string, input: { type: string; checked: boolean; value: string }): unknown {
  if (input.type === 'checkbox') return input.checked;
  if (field === 'projectionDirection') return input.value.split(',').map(textNumber);
  return textNumber(input.value);
}

/** The frame read-out beside the slider: "7 / 12". */
export function eyeFrameText(frame: number | string): string {
  return `${frame} / ${LAST_EYE_FRAME}`;
}
