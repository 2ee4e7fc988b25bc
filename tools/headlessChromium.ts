import { chromium, type Browser } from 'playwright-core';

/**
 * Debian's Chromium, headless, with WebGL through SwiftShader (no GPU here) and without the background
 * traffic this machine's closed network would refuse. `extraArgs` add switches for one caller (a fake camera).
 */
export function launchHeadlessChromium(extraArgs: readonly string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      ...extraArgs,
    ],
  });
}
