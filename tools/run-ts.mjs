// Bundles a TypeScript benchmark with Vite (no project config: plain Node output) and runs it in this process.
// Usage: node tools/run-ts.mjs <file.ts>
import { resolve, basename } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build } from 'vite';

const entry = resolve(process.argv[2] );
const outDir = resolve('build/bench');
await build({
  configFile: false,
  logLevel: 'warn',
  build: { ssr: entry, outDir, emptyOutDir: true, minify: false, rollupOptions: { output: { format: 'esm', entryFileNames: '[name].mjs' } } },
});
await import(pathToFileURL(resolve(outDir, basename(entry).replace(/\.ts$/, '.mjs'))).href);
