/**
 * The builds a benchmark compares: the working tree's own build (build/mossle) and, on request, another
 * revision (main by default) checked out into a temporary folder and built there with ccache. A finished
 * build of a revision is kept and reused by later runs (keyed by its commit).
 */
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export interface BenchBuild {
  /** Short label used in the figures: "work", the revision's name or an arm's name. */
  label: string;
  binary: string;
  /** The commit a revision build was made from; empty for the working tree. */
  commit: string;
  /** Engine switches and environment of an arm (the working tree's build run with other engine settings). */
  engineFlags?: string[];
  env?: Record<string, string>;
}

/** How a benchmark starts a build: its program, and an arm's engine switches and environment. */
export function launchSettings(build: BenchBuild, engineFlags: string[] = []): { binary: string; engineFlags: string[]; env: Record<string, string> } {
  return { binary: build.binary, engineFlags: [...engineFlags, ...(build.engineFlags ?? [])], env: { ...build.env } };
}

/**
 * An arm from `--arm NAME:SETTING,SETTING…`: the working tree's build with engine switches (settings that start
 * with "--") and environment variables (NAME=value), for instance `--arm lp1:LP_NUM_THREADS=1` or
 * `--arm softcomp:--disable-gpu-compositing`.
 */
export function parseArm(text: string, base: BenchBuild): BenchBuild {
  const colon = text.indexOf(':');
  if (colon <= 0) throw new Error(`an arm is NAME:SETTING,…, not ${JSON.stringify(text)}`);
  const settings = text.slice(colon + 1).split(',').filter(Boolean);
  const engineFlags = settings.filter((s) => s.startsWith('--'));
  const env = Object.fromEntries(settings.filter((s) => !s.startsWith('--')).map((s) => {
    const equals = s.indexOf('=');
    if (equals <= 0) throw new Error(`an arm's setting is --switch or NAME=value, not ${JSON.stringify(s)}`);
    return [s.slice(0, equals), s.slice(equals + 1)];
  }));
  return { ...base, label: text.slice(0, colon), engineFlags, env };
}

const REPO = resolve('.');

function git(...args: string[]): string {
  return execFileSync('git', args, { cwd: REPO, encoding: 'utf8' }).trim();
}

/** Checks the revision out into a folder of its own and builds it (pages and host) unless that was done before. */
export function buildRevision(revision: string): BenchBuild {
  const commit = git('rev-parse', '--verify', `${revision}^{commit}`);
  const folder = join(tmpdir(), 'mossle-bench-builds', commit.slice(0, 12));
  const binary = join(folder, 'build', 'mossle');
  if (!existsSync(binary)) {
    console.log(`building ${revision} (${commit.slice(0, 12)}) in ${folder} …`);
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
    execFileSync('sh', ['-c', `git archive ${commit} | tar -x -C '${folder}'`], { cwd: REPO, stdio: 'inherit' });
    // The same npm packages: the lock file is the one of the working tree's installation.
    symlinkSync(join(REPO, 'node_modules'), join(folder, 'node_modules'));
    // ccache, where the machine has it, makes building another revision a matter of seconds after the first.
    const launcher = spawnSync('ccache', ['--version'], { stdio: 'ignore' }).status === 0 ? ['-DCMAKE_CXX_COMPILER_LAUNCHER=ccache'] : [];
    execFileSync('cmake', ['-S', folder, '-B', join(folder, 'build'), '-DCMAKE_BUILD_TYPE=Release', ...launcher], {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    execFileSync('cmake', ['--build', join(folder, 'build'), '-j2', '--target', 'mossle'], { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  return { label: revision, binary, commit };
}

export function workingTreeBuild(): BenchBuild {
  const binary = resolve(process.env.MOSSLE_BINARY ?? 'build/mossle');
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the working tree first (cmake --build build)`);
  return { label: 'work', binary, commit: '' };
}

/**
 * The builds named by the command line: `--compare [revision]` adds a build of the revision (main when none is
 * named) before the working tree's; each `--arm NAME:SETTINGS` adds the working tree's build with other engine
 * settings after it; without either only the working tree is measured.
 */
export function buildsFromArguments(args: string[]): BenchBuild[] {
  const work = workingTreeBuild();
  const arms = args.flatMap((arg, i) => (arg === '--arm' && args[i + 1] ? [parseArm(args[i + 1], work)] : []));
  const at = args.indexOf('--compare');
  if (at < 0) return [work, ...arms];
  const named = args[at + 1];
  const revision = named && !named.startsWith('--') ? named : 'main';
  return [buildRevision(revision), work, ...arms];
}

/** A numeric option such as `--seconds 120`. */
export function numberOption(args: string[], name: string, fallback: number): number {
  const at = args.indexOf(name);
  const value = at >= 0 ? Number(args[at + 1]) : NaN;
  return Number.isFinite(value) && value > 0 ? value : fallback;
}
