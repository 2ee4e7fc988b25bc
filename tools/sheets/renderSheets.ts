import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createServer } from 'vite';
import { buildCharacterGlb } from '../character/buildCharacter';
import { garmentCatalogueText } from '../garments/garmentCatalogue';
import { brandMarkSvg } from '../logo/brandMark';
import { portraitPng } from '../logo/portraitIcon';
import { SHEETS } from './sheetPlan';
import { launchHeadlessChromium } from '../headlessChromium';

/**
 * Renders the contact sheets into a folder (default build/sheets) as PNG files. The model is generated
 * afresh unless `--model <file>` names one. Optional sheet names restrict the run.
 */
export async function main(args: readonly string[]): Promise<void> {
  const options = [...args];
  const modelFlag = options.indexOf('--model');
  const modelBytes = modelFlag >= 0 ? readFileSync(options.splice(modelFlag, 2)[1]!) : buildCharacterGlb();
  const catalogue = garmentCatalogueText();
  const outFlag = options.indexOf('--out');
  const out = resolve(outFlag >= 0 ? options.splice(outFlag, 2)[1]! : 'build/sheets');
  const wanted = options.length ? SHEETS.filter((sheet) => options.includes(sheet.name)) : SHEETS;
  const withLogos = options.length === 0 || options.includes('logos');
  mkdirSync(out, { recursive: true });

  const server = await createServer({
    configFile: false,
    root: resolve(import.meta.dirname, 'page'),
    cacheDir: resolve('build/.vite-sheets'),
    logLevel: 'error',
    server: { port: 0, host: '127.0.0.1', fs: { allow: [resolve('.')] } },
    optimizeDeps: { noDiscovery: true, include: [] },
    plugins: [
      {
        name: 'sheet-model',
        configureServer(dev) {
          dev.middlewares.use('/model.glb', (_request, response) => {
            response.setHeader('Content-Type', 'model/gltf-binary');
            response.end(Buffer.from(modelBytes));
          });
          dev.middlewares.use('/clothes.json', (_request, response) => {
            response.setHeader('Content-Type', 'application/json');
            response.end(catalogue);
          });
        },
      },
    ],
  });
  await server.listen();
  const address = server.httpServer!.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  const browser = await launchHeadlessChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1900, height: 1200 } });
    page.on('console', (message) => {
      if (message.type() === 'error') console.error('[page]', message.text());
    });
    for (const sheet of wanted) {
      await page.goto(`http://127.0.0.1:${port}/index.html?sheet=${encodeURIComponent(sheet.name)}`);
      await page.waitForFunction(() => window.sheetDone || window.sheetError, undefined, { timeout: 120000 });
      const error = await page.evaluate(() => window.sheetError);
      if (error) throw new Error(`${sheet.name}: ${error}`);
      const file = join(out, `${sheet.name}.png`);
      await page.locator('#sheet').screenshot({ path: file });
      console.log(file);
    }
    if (withLogos) {
      await page.setContent(logoSheetHtml());
      const file = join(out, 'logos.png');
      await page.locator('#sheet').screenshot({ path: file });
      console.log(file);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

/**
 * The brand mark; the application icon and tray image on light and dark panels and in light and dark
 * menus, at the sizes they are shown (and enlarged pixel for pixel beside them), and the large sizes.
 */
function logoSheetHtml(): string {
  const svg = `data:image/svg+xml;base64,${Buffer.from(brandMarkSvg()).toString('base64')}`;
  const png = (size: number) => `data:image/png;base64,${Buffer.from(portraitPng(size)).toString('base64')}`;
  const icon = (size: number, zoom = 1) =>
    `<img src="${png(size)}" width="${size * zoom}" height="${size * zoom}" style="image-rendering:pixelated;vertical-align:middle;margin:0 6px">`;
  const panel = (background: string) =>
    `<div style="background:${background};padding:4px 8px;display:inline-block;margin:6px">` +
    [16, 22, 24, 32].map((size) => icon(size)).join('') + [22, 24].map((size) => icon(size, 4)).join('') + '</div>';
  const menu = (background: string, ink: string) =>
    `<div style="background:${background};color:${ink};display:inline-block;margin:6px;padding:6px 0;border-radius:6px;box-shadow:0 2px 8px #0004;min-width:220px">` +
    [16, 22, 24, 32].map((size) => `<div style="padding:4px 12px">${icon(size)}Mossle · ${size} px</div>`).join('') + '</div>';
  return `<!doctype html><body style="margin:0;font:13px system-ui"><div id="sheet" style="display:inline-block;padding:10px;background:#fff">
    <div>brand-mark.svg at 826 × 703, 38 px and 28 px</div>
    <img src="${svg}" style="width:413px;border:1px solid #ddd"> <img src="${svg}" style="width:38px"> <img src="${svg}" style="width:28px">
    <div>icons/mossle-*.png (application icon and tray image) on light and dark panels: 16, 22, 24, 32 px, then 22 and 24 px enlarged</div>
    ${panel('#ececec')}<br>${panel('#2b2b2b')}<br>${panel('#3b6ea5')}
    <div>in light and dark menus</div>
    ${menu('#ffffff', '#222')}${menu('#2d2d2d', '#eee')}
    <div>48, 64, 128 and 256 px on light and dark</div>
    <div style="background:#f5f5f5;display:inline-block;padding:8px">${[48, 64, 128, 256].map((size) => icon(size)).join('')}</div>
    <div style="background:#1e1e1e;display:inline-block;padding:8px">${[48, 64, 128, 256].map((size) => icon(size)).join('')}</div>
  </div></body>`;
}
