import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createServer } from 'vite';
import { buildCharacterGlb } from '../character/buildCharacter';
import { garmentCatalogueText } from '../garments/garmentCatalogue';
import { brandMarkSvg } from '../logo/brandMark';
import { trayIconPng } from '../logo/trayIcon';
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

/** The brand mark and the tray image (as a template image is shown: black on light, white on dark bars). */
function logoSheetHtml(): string {
  const svg = `data:image/svg+xml;base64,${Buffer.from(brandMarkSvg()).toString('base64')}`;
  const png = `data:image/png;base64,${Buffer.from(trayIconPng()).toString('base64')}`;
  const tray = (size: number, background: string, colour: string) =>
    `<div style="background:${background};padding:8px;display:inline-block;margin:6px">` +
    `<div style="width:${size}px;height:${size}px;background:${colour};-webkit-mask:url(${png}) center/contain no-repeat;image-rendering:pixelated"></div></div>`;
  return `<!doctype html><body style="margin:0;font:13px system-ui"><div id="sheet" style="display:inline-block;padding:10px;background:#fff">
    <div>brand-mark.svg at 826 × 703, 38 px and 28 px</div>
    <img src="${svg}" style="width:413px;border:1px solid #ddd"> <img src="${svg}" style="width:38px"> <img src="${svg}" style="width:28px">
    <div>tray-icon.png (alpha as a template): 22 px, 64 px and 256 px on light and dark menu bars</div>
    ${tray(22, '#ececec', '#000')}${tray(64, '#ececec', '#000')}${tray(256, '#ececec', '#000')}
    ${tray(22, '#2b2b2b', '#fff')}${tray(64, '#2b2b2b', '#fff')}${tray(256, '#2b2b2b', '#fff')}
  </div></body>`;
}
