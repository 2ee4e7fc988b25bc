/**
 * Benchmark: the garments on the built pet page in headless Chromium (desktop mode, 320 × 391 stage). Prints,
 * asserts nothing. Run: npm run bench:garments
 *   - the shipped catalogue's size and object count;
 *   - `apply` of the shipped catalogue (median of repeated applications), and the same with the face
 *     canvases rasterised at once (the canvas defers drawing until its pixels are first read);
 *   - `apply` of the largest catalogue there may be (500 drawings of 2,000 cubic segments each), with its faces
 *     rasterised, median of repeated applications: outlines around a circle, and outlines that cross themselves
 *     many times (seven lobes), which cost the rasteriser far more;
 *   - face textures and canvases, and the memory they take, with compact faces (faces that no drawing touches
 *     or that one colour fills get a 1 × 1 texture) and without (every layer with six canvases and textures of
 *     its own): counted, and measured as the growth of the browser's resident memory (all its processes) when
 *     the catalogue is applied to a page that had none.
 */
import { readFileSync, readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { buildPages } from '../browser/support/buildPages';
import { serveFolder } from '../browser/support/staticServer';
import { launchHeadlessChromium } from '../../tools/headlessChromium';
import { fakeBridge } from '../../web/pet/scene/browser/bridgeStandIn';

const CATALOGUE = resolve(import.meta.dirname, '../../assets/clothes.json');
const EMPTY = '{"format":"garment-vector-project","version":4,"objects":[]}';
const MIB = 1024 * 1024;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** Resident memory of this process's descendants (the browser it launched), in bytes. */
function browserMemory(): number {
  const parents = new Map<number, number>();
  const resident = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      parents.set(pid, Number(/PPid:\s+(\d+)/.exec(status)?.[1]));
      resident.set(pid, Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) * 1024);
    } catch {
      // The process ended while we looked.
    }
  }
  const descends = (pid: number): boolean => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  for (const [pid, bytes] of resident) if (descends(pid)) total += bytes;
  return total;
}

async function framesDrawn(page: Page): Promise<void> {
  await page.evaluate(() => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
}

/** A desktop-mode pet page started without garments. */
async function bareDesktopPage(browser: Awaited<ReturnType<typeof launchHeadlessChromium>>, url: string): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 320, height: 391 } });
  await page.addInitScript(fakeBridge);
  await page.route('**/clothes.json', (route) => route.fulfill({ status: 200, contentType: 'application/json', body: EMPTY }));
  await page.goto(`${url}/pet.html`);
  await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 300_000 });
  await framesDrawn(page);
  return page;
}

const catalogueText = readFileSync(CATALOGUE, 'utf8');
const catalogue = JSON.parse(catalogueText) as { objects: unknown[] };
console.log(`shipped catalogue: ${(catalogueText.length / 1024).toFixed(1)} KiB, ${catalogue.objects.length} objects`);

const folder = await buildPages();
const server = await serveFolder(folder);
const browser = await launchHeadlessChromium();
try {
  // Applying the shipped catalogue.
  const page = await bareDesktopPage(browser, server.url);
  const timings = await page.evaluate((project) => {
    const garment = (window as unknown as { petGarment: any }).petGarment;
    const apply: number[] = [];
    const painted: number[] = [];
    for (let i = 0; i < 9; i++) {
      const started = performance.now();
      garment.apply(project);
      apply.push(performance.now() - started);
      for (const layer of garment.banks) for (const surface of Object.values(layer.surfaces) as any[]) surface.context?.getImageData(0, 0, 1, 1);
      painted.push(performance.now() - started);
    }
    return { apply, painted };
  }, catalogue);
  console.log(`apply (shipped catalogue)       median ${median(timings.apply).toFixed(1)} ms, first ${timings.apply[0]!.toFixed(1)} ms, all ${timings.apply.map((t) => t.toFixed(0)).join(' ')}`);
  console.log(`apply + rasterise the faces     median ${median(timings.painted).toFixed(1)} ms, first ${timings.painted[0]!.toFixed(1)} ms`);

  // The largest catalogue the format allows: 500 closed, filled and stroked drawings of 2,000 cubic segments.
  for (const lobes of [1, 7]) {
    const largest = await page.evaluate((lobes) => {
      const garment = (window as unknown as { petGarment: any }).petGarment;
      const points = Array.from({ length: 2000 }, (_, i) => {
        const a = (i / 2000) * Math.PI * 2;
        return { x: 500 + 400 * Math.cos(a), y: 500 + 400 * Math.sin(lobes * a), in: { x: -3, y: 2 }, out: { x: 3, y: -2 } };
      });
      const objects = Array.from({ length: 500 }, (_, i) => ({
        projectionSide: ['Front', 'Back', 'Left', 'Right', 'Top', 'Bottom'][i % 6],
        projectionTarget: String(i % 8),
        points,
        closed: true,
        fill: '#336699',
        fillEnabled: true,
        stroke: '#000000',
        strokeEnabled: true,
        strokeWidth: 2,
      }));
      const applied: number[] = [];
      const painted: number[] = [];
      for (let i = 0; i < 5; i++) {
        const started = performance.now();
        garment.apply({ format: 'garment-vector-project', version: 4, objects });
        applied.push(performance.now() - started);
        for (const layer of garment.banks) for (const surface of Object.values(layer.surfaces) as any[]) surface.context?.getImageData(0, 0, 1, 1);
        painted.push(performance.now() - started);
      }
      return { applied, painted };
    }, lobes);
    const shape = lobes === 1 ? 'circles    ' : 'seven lobes';
    console.log(`apply 500 × 2,000 (${shape})             median ${median(largest.applied).toFixed(0)} ms (the canvas defers the rasterising)`);
    console.log(`apply + rasterise 500 × 2,000 (${shape}) median ${median(largest.painted).toFixed(0)} ms, all ${largest.painted.map((t) => t.toFixed(0)).join(' ')}`);
  }
  await page.close();

  // Texture memory with and without sharing the faces that no drawing touches.
  for (const share of [false, true]) {
    const growth: number[] = [];
    let counted = { textures: 0, canvases: 0, layers: 0 };
    for (let run = 0; run < 3; run++) {
      const bare = await bareDesktopPage(browser, server.url);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const before = browserMemory();
      counted = await bare.evaluate(
        ({ project, share }) => {
          const garment = (window as unknown as { petGarment: any }).petGarment;
          const projector = new garment.constructor(garment.three, garment.model, garment.meshes, garment.modelText, { compactFaces: share });
          projector.apply(project);
          const textures = new Set<unknown>();
          let canvases = 0;
          for (const layer of projector.banks) {
            for (const surface of Object.values(layer.surfaces) as any[]) {
              textures.add(surface.texture);
              if (surface.canvas) canvases += 1;
            }
          }
          return { textures: textures.size, canvases, layers: projector.banks.length };
        },
        { project: catalogue, share },
      );
      await framesDrawn(bare);
      await framesDrawn(bare);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      growth.push(browserMemory() - before);
      await bare.close();
    }
    const pixels = counted.canvases * 1024 * 1024 * 4;
    console.log(
      `${share ? 'compact faces         ' : 'a canvas per face     '} ${counted.layers} layers: ${counted.textures} textures, ${counted.canvases} canvases of 1024 × 1024; ` +
        `pixels ${(pixels / MIB).toFixed(0)} MiB in canvases + ${(pixels / MIB).toFixed(0)} MiB in textures; ` +
        `browser memory grows by median ${(median(growth) / MIB).toFixed(0)} MiB (${growth.map((g) => (g / MIB).toFixed(0)).join(', ')})`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
