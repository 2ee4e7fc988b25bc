import { resolve } from 'node:path';
import { build, preview } from 'vite';

const CONFIG = resolve(import.meta.dirname, '../vite.config.ts');

/**
 * `npm run preview`: builds the documents and serves them on 127.0.0.1, then prints where a visitor finds the
 * landing page and the motion lab. Options: `--port N` (default 4173, the next free one if taken; 0 picks
 * any), `--out DIR` (the built folder; default dist/web), `--no-build` (serve what DIR already holds).
 */
export async function main(args: readonly string[]): Promise<void> {
  const option = (name: string): string | undefined => {
    const index = args.indexOf(name);
    return index >= 0 ? args[index + 1] : undefined;
  };
  const outDir = resolve(option('--out') ?? 'dist/web');
  const port = Number(option('--port') ?? 4173);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`invalid --port: ${option('--port')}`);
  if (!args.includes('--no-build')) await build({ configFile: CONFIG, logLevel: 'warn', build: { outDir, chunkSizeWarningLimit: 2000 } });
  const server = await preview({
    configFile: CONFIG,
    logLevel: 'warn',
    build: { outDir },
    preview: { host: '127.0.0.1', port, strictPort: false, open: false },
  });
  const base = server.resolvedUrls?.local[0];
  if (!base) throw new Error('the preview server has no local address');
  console.log(`Landing page: ${base}index.html`);
  console.log(`Motion lab:   ${base}pet.html?lab`);
  console.log('Press Ctrl+C to stop.');
}
