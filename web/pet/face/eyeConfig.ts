import { ART_HEIGHT, ART_WIDTH } from './eyeArt';

/**
 * Where and how the face is projected onto the head, in the model's own frame (bind pose, +y up, facing +z),
 * and how fast and how often it blinks.
 */
export interface EyeConfig {
  positionX: number;
  positionY: number;
  /** Box extent along its x axis: the full width of the face canvas. */
  width: number;
  /** Box extent along its y axis: the full height of the face canvas. */
  height: number;
  /** Box extent along the projection direction. */
  projectionDepth: number;
  /** Where the projector looks, from the front towards the back of the head; normalised before use. */
  projectionDirection: [number, number, number];
  /** How far the shell is pushed out along its normals. */
  surfaceOffset: number;
  /** Blink frames per second. */
  animationFPS: number;
  projectionZ: number;
  /** Keeps width : height = 446 : 207. */
  lockAspect: boolean;
  /** Seconds. */
  randomBlinkMin: number;
  randomBlinkMax: number;
}

export type EyeConfigField = keyof EyeConfig;

/** The record's fields in the order they are written out. */
export const EYE_CONFIG_FIELDS: readonly EyeConfigField[] = Object.freeze([
  'positionX',
  'positionY',
  'width',
  'height',
  'projectionDepth',
  'projectionDirection',
  'surfaceOffset',
  'animationFPS',
  'projectionZ',
  'lockAspect',
  'randomBlinkMin',
  'randomBlinkMax',
]);

export const MAX_SURFACE_OFFSET = 0.05;
const MIN_DIRECTION_LENGTH = 0.000001;

const DEFAULTS: Readonly<EyeConfig> = Object.freeze({
  positionX: 0,
  positionY: 1.79,
  width: 1.46,
  height: 1.46 * (ART_HEIGHT / ART_WIDTH),
  projectionDepth: 0.85,
  projectionDirection: [0, 0, -1] as [number, number, number],
  surfaceOffset: 0.0015,
  animationFPS: 30,
  projectionZ: 0.7,
  lockAspect: true,
  randomBlinkMin: 2,
  randomBlinkMax: 5,
});

export function defaultEyeConfig(): EyeConfig {
  return copyEyeConfig(DEFAULTS);
}

export function copyEyeConfig(config: Readonly<EyeConfig>): EyeConfig {
  return { ...config, projectionDirection: [...config.projectionDirection] as [number, number, number] };
}

/** Fields whose change moves or reshapes the shell, which is then cut anew. */
const GEOMETRIC: ReadonlySet<EyeConfigField> = new Set<EyeConfigField>([
  'positionX',
  'positionY',
  'projectionZ',
  'width',
  'height',
  'projectionDepth',
  'projectionDirection',
  'surfaceOffset',
  'lockAspect',
]);

/** The known fields a change names (unknown ones are ignored; a change that is no record names nothing). */
export function namedFields(change: unknown): EyeConfigField[] {
  if (typeof change !== 'object' || change === null) return [];
  return EYE_CONFIG_FIELDS.filter((field) => Object.prototype.hasOwnProperty.call(change, field));
}

const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The first thing wrong with a configuration, as the message shown to the user, or null. */
export function configProblem(config: Readonly<Record<EyeConfigField, unknown>>): string | null {
  for (const field of ['width', 'height', 'projectionDepth', 'animationFPS'] as const) {
    const value = config[field];
    if (!isFiniteNumber(value) || value <= 0) return `${field} 必须大于 0`;
  }
  for (const field of ['positionX', 'positionY', 'projectionZ', 'surfaceOffset'] as const) {
    if (!isFiniteNumber(config[field])) return `${field} 必须为有限数字`;
  }
  const offset = config.surfaceOffset as number;
  if (offset < 0 || offset > MAX_SURFACE_OFFSET) return 'Offset 应在 0–0.05 之间';
  const direction = config.projectionDirection;
  if (
    !Array.isArray(direction) ||
    direction.length !== 3 ||
    !direction.every(isFiniteNumber) ||
    Math.hypot(direction[0], direction[1], direction[2]) < MIN_DIRECTION_LENGTH
  ) {
    return '投影方向不能为零向量';
  }
  return null;
}

export interface ConfigChange {
  config: EyeConfig;
  /** Whether the shell must be cut anew. */
  geometric: boolean;
}

/**
 * The configuration after a change: the named fields replaced, checked, the aspect lock applied. Throws with
 * the user's message when the result is invalid; the current configuration is never touched.
 */
export function changedConfig(current: Readonly<EyeConfig>, change: unknown): ConfigChange {
  const named = namedFields(change);
  const candidate: Record<EyeConfigField, unknown> = { ...current };
  for (const field of named) candidate[field] = (change as Record<string, unknown>)[field];
  const problem = configProblem(candidate);
  if (problem) throw new Error(problem);
  const config = copyEyeConfig(candidate as unknown as EyeConfig);
  if (config.lockAspect === true) {
    if (named.includes('height') && !named.includes('width')) config.width = (config.height * ART_WIDTH) / ART_HEIGHT;
    else config.height = (config.width * ART_HEIGHT) / ART_WIDTH;
  }
  return { config, geometric: named.some((field) => GEOMETRIC.has(field)) };
}

/**
 * The configuration a face starts with: the given fields over the defaults. A starting configuration that
 * would fail the checks is refused as a whole (with the reason), and the defaults are used instead.
 */
export function startingConfig(given: unknown): { config: EyeConfig; problem: string | null } {
  const candidate: Record<EyeConfigField, unknown> = { ...defaultEyeConfig() };
  for (const field of namedFields(given)) candidate[field] = (given as Record<string, unknown>)[field];
  const problem = configProblem(candidate);
  return problem ? { config: defaultEyeConfig(), problem } : { config: copyEyeConfig(candidate as unknown as EyeConfig), problem: null };
}
