// Runs a TypeScript module on Node: Vite's module runner transpiles it (Node 20 cannot). Scripts run on
// import; a module that exports `main` gets the remaining command-line arguments.
import { resolve } from 'node:path';
import { runnerImport } from 'vite';

const [entry, ...args] = process.argv.slice(2);
if (!entry) {
  console.error('usage: node tools/run.mjs <module.ts> [args…]');
  process.exit(2);
}
const { module } = await runnerImport(resolve(entry), { configFile: false, logLevel: 'error' });
if (typeof module.main === 'function') await module.main(args);
