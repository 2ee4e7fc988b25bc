/// <reference types="vite/client" />
import { getHost } from '../shared/host';
import { loadBytes, loadJson } from '../shared/loadAsset';
import { createDesktopBridge } from './bridge/createDesktopBridge';
import { startPetPage, type PageGlobals } from './bridge/startPetPage';

// Looked up by pattern so the page builds and reports a clear failure while the scene module is not there.
const sceneModules = import.meta.glob('./scene/index.ts');

void startPetPage({
  globals: window as unknown as PageGlobals,
  host: getHost(),
  loadBytes,
  loadJson,
  createBridge: (host) => createDesktopBridge({ host }),
  loadScene: () => {
    const load = sceneModules['./scene/index.ts'];
    return load ? load() : Promise.reject(new Error('场景模块缺失'));
  },
  showFailure: (text) => {
    const loading = document.getElementById('loading');
    if (loading) loading.textContent = text;
  },
  log: (prefix, error) => console.error(prefix, error),
});
