/**
 * Import circles among the page modules. A circle makes the load order decide which module sees the other
 * half-initialised, and it hides which concept depends on which; type-only imports count, since they tie
 * the concepts together just the same.
 */
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

/** Module → the modules it imports (both as paths relative to one root). */
export type ImportGraph = ReadonlyMap<string, readonly string[]>;

const SPECIFIER = /(?:\bfrom\s+|\bimport\s+|\bimport\(\s*)(['"])(\.{1,2}\/[^'"]+)\1/g;

function typeScriptFiles(dir: string, out: string[] = []): string[] {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) typeScriptFiles(path, out);
    else if (name.endsWith('.ts')) out.push(path);
  }
  return out;
}

function resolveModule(from: string, specifier: string): string | null {
  const base = resolve(dirname(from), specifier);
  for (const candidate of [base, `${base}.ts`, join(base, 'index.ts')]) {
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return null;
}

/** The relative imports of every TypeScript file under `root` that resolve to a file under it. */
export function importGraph(root: string): ImportGraph {
  const graph = new Map<string, string[]>();
  for (const file of typeScriptFiles(root)) {
    const targets = new Set<string>();
    for (const match of readFileSync(file, 'utf8').matchAll(SPECIFIER)) {
      const target = resolveModule(file, match[2]!);
      if (target && !relative(root, target).startsWith('..')) targets.add(relative(root, target));
    }
    graph.set(relative(root, file), [...targets]);
  }
  return graph;
}

/** Every circle of the graph, each once, as the modules along it (the first repeated at the end). */
export function findCircles(graph: ImportGraph): string[][] {
  const circles: string[][] = [];
  const seen = new Set<string>();
  // Depth-first search with the current path on a stack; a back edge to a module on the path closes a circle.
  const visit = (module: string, path: string[], onPath: Map<string, number>): void => {
    onPath.set(module, path.length);
    path.push(module);
    for (const next of graph.get(module) ?? []) {
      const at = onPath.get(next);
      if (at !== undefined) circles.push([...path.slice(at), next]);
      else if (!seen.has(next)) visit(next, path, onPath);
    }
    path.pop();
    onPath.delete(module);
    seen.add(module);
  };
  for (const module of [...graph.keys()].sort()) if (!seen.has(module)) visit(module, [], new Map());
  return circles;
}
