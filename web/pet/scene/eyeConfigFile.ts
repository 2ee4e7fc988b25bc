/**
 * The eye configuration as a script file ("eye-config.js"): loaded before the scene, it sets the
 * configuration the eye projector starts with.
 */

export const EYE_CONFIG_FILE = Object.freeze({ name: 'eye-config.js', type: 'text/javascript' });

const HEADER = '// Model bind-pose coordinates. Orthographic frontal projection.';

/** Fields in the order the file lists them; any others the configuration carries follow. */
const FIELD_ORDER = [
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
] as const;

export function eyeConfigFileText(config: Readonly<Record<string, unknown>>): string {
  const ordered: Record<string, unknown> = {};
  for (const field of FIELD_ORDER) if (field in config) ordered[field] = config[field];
  for (const [field, value] of Object.entries(config)) if (!(field in ordered)) ordered[field] = value;
  return `${HEADER}\nwindow.EYE_CONFIG = ${JSON.stringify(ordered, null, 2)};\n`;
}
