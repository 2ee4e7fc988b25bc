/** The arms of an A/B benchmark as the command line names them: a name, a number of apps, an environment. */

export interface Arm {
  name: string;
  env: Record<string, string>;
  /** Apps of this arm when it says so ("name*3"), else --apps. */
  apps?: number;
}

/** "name", "name*apps", each optionally followed by ":VAR=value;VAR=value". */
export function parseArm(text: string): Arm {
  const colon = text.indexOf(':');
  const head = colon < 0 ? text : text.slice(0, colon);
  const [name, apps] = head.split('*');
  if (!name) throw new Error(`arm "${text}" has no name`);
  if (apps !== undefined && !(Number.isInteger(Number(apps)) && Number(apps) >= 1)) throw new Error(`arm ${name}: "${apps}" is not a number of apps`);
  const env: Record<string, string> = {};
  if (colon >= 0) {
    for (const pair of text.slice(colon + 1).split(';').filter(Boolean)) {
      const equals = pair.indexOf('=');
      if (equals <= 0) throw new Error(`arm ${name}: "${pair}" is not VAR=value`);
      env[pair.slice(0, equals)] = pair.slice(equals + 1);
    }
  }
  return apps === undefined ? { name, env } : { name, env, apps: Number(apps) };
}
