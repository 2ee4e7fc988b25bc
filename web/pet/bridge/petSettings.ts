import type { SettingsStorage } from './desktopPorts';

/** Web storage key of the saved settings. */
export const SETTINGS_KEY = 'pet-settings-v1';

/** Pet window widths (logical pixels) the host accepts. */
export const PetSizes: readonly number[] = Object.freeze([160, 320, 480, 640, 800, 1600]);
export const DEFAULT_PET_WIDTH = 320;

export interface WindowPosition {
  x: number;
  y: number;
}

/** The user's choices, always written whole. */
export interface PetSettings {
  width: number;
  /** The window's top-left corner in desktop pixels as the controller holds it; null: use the default placement. */
  position: WindowPosition | null;
  topmost: boolean;
  cameraMirror: boolean;
  gravityEnabled: boolean;
}

export function isPetSize(value: unknown): value is number {
  return typeof value === 'number' && PetSizes.includes(value);
}

function readPosition(value: unknown): WindowPosition | null {
  if (typeof value !== 'object' || value === null) return null;
  const { x, y } = value as Record<string, unknown>;
  return typeof x === 'number' && Number.isFinite(x) && typeof y === 'number' && Number.isFinite(y) ? { x, y } : null;
}

const flag = (value: unknown): boolean => (typeof value === 'boolean' ? value : true);

/** Validates every field on its own; anything unreadable falls back to its default. */
export function parsePetSettings(text: string | null): PetSettings {
  let parsed: unknown = null;
  try {
    parsed = text === null ? null : JSON.parse(text);
  } catch {
    parsed = null;
  }
  const record = typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  return {
    width: isPetSize(record.width) ? record.width : DEFAULT_PET_WIDTH,
    position: readPosition(record.position),
    topmost: flag(record.topmost),
    cameraMirror: flag(record.cameraMirror),
    gravityEnabled: flag(record.gravityEnabled),
  };
}

export function readPetSettings(storage: SettingsStorage): PetSettings {
  let text: string | null = null;
  try {
    text = storage.getItem(SETTINGS_KEY);
  } catch {
    text = null;
  }
  return parsePetSettings(text);
}

export type SavedSettings = PetSettings & { position: WindowPosition };

/** The whole record as stored: all five fields, in this order. */
export function petSettingsText(settings: SavedSettings): string {
  const { width, position, topmost, cameraMirror, gravityEnabled } = settings;
  return JSON.stringify({ width, position: { x: position.x, y: position.y }, topmost, cameraMirror, gravityEnabled });
}

/** One `setItem` of the whole record, so a failed write leaves the previous text as it was. */
export function writePetSettings(storage: SettingsStorage, settings: SavedSettings): void {
  storage.setItem(SETTINGS_KEY, petSettingsText(settings));
}
