/**
 * The eye configuration as a script file ("eye-config.js"): loaded before the scene, it sets the
 * configuration the eye projector starts with.
 */

import { EYE_CONFIG_FIELDS } from '../../face/eyeConfig';

export const EYE_CONFIG_FILE = Object.freeze({ name: 'eye-config.js', type: 'text/javascript' });

const HEADER = '// Model bind-pose coordinates. Orthographic frontal projection.';

/** The record's fields in their order; any others the configuration carries follow. */
export function eyeConfigFileText(config: object): string {
  const fields = config as Readonly<Record<string, unknown>>;
  const ordered: Record<string, unknown> = {};
  for (const field of EYE_CONFIG_FIELDS) if (field in fields) ordered[field] = fields[field];
  for (const [field, value] of Object.entries(fields)) if (!(field in ordered)) ordered[field] = value;
  return `${HEADER}\nwindow.EYE_CONFIG = ${JSON.stringify(ordered, null, 2)};\n`;
}
