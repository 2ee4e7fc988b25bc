/**
 * The update page inside the panel's `#updates`: its elements, how each reported state shows on them,
 * and its controls. The page only shows what a flow reports; the flows know nothing of the page.
 */
import { withheldText } from './rollBackTexts';
import { BUSY_PHASES, type UpdateState } from './updateState';

const MARKUP = `
  <div class="update-top">
    <button id="back" type="button">← 返回菜单</button>
    <button id="close" type="button" aria-label="关闭">×</button>
  </div>
  <h1>检查更新</h1>
  <p>当前版本 <span id="current-version"></span></p>
  <p id="update-notice" role="alert" hidden></p>
  <p id="update-status" role="status" aria-live="polite">正在检查…</p>
  <h2 id="new-version" hidden></h2>
  <pre id="notes"></pre>
  <progress id="progress" max="100" value="0" hidden></progress>
  <p id="download-status"></p>
  <button id="upgrade" class="wide primary" type="button" hidden>立即升级</button>
  <button id="retry" class="wide" type="button" hidden>重新检查</button>
  <p id="update-hint">下载完成后验证签名，安装成功后自动重启。</p>
`;

const STATUS_TEXT: Record<Exclude<UpdateState['phase'], 'error' | 'unavailable' | 'withheld'>, string> = {
  checking: '正在读取线上版本…',
  available: '发现新版本',
  current: '当前已是最新版本。',
  downloading: '正在下载更新…',
  installing: '正在验证签名并安装…',
  restarting: '安装完成，正在重启…',
};

export interface UpdatePageElements {
  back: HTMLButtonElement;
  close: HTMLButtonElement;
  currentVersion: HTMLElement;
  notice: HTMLElement;
  status: HTMLElement;
  newVersion: HTMLElement;
  notes: HTMLElement;
  progress: HTMLProgressElement;
  downloadStatus: HTMLElement;
  upgrade: HTMLButtonElement;
  retry: HTMLButtonElement;
  hint: HTMLElement;
}

/** Puts the update page's elements into `main` (the panel's `#updates`) and returns them. */
export function mountUpdatePage(main: HTMLElement): UpdatePageElements {
  main.innerHTML = MARKUP;
  const get = <T extends HTMLElement>(selector: string) => main.querySelector<T>(selector)!;
  return {
    back: get('#back'),
    close: get('#close'),
    currentVersion: get('#current-version'),
    notice: get('#update-notice'),
    status: get('#update-status'),
    newVersion: get('#new-version'),
    notes: get('#notes'),
    progress: get('#progress'),
    downloadStatus: get('#download-status'),
    upgrade: get('#upgrade'),
    retry: get('#retry'),
    hint: get('#update-hint'),
  };
}

/** The two texts the portable (Windows) flow changes at start. */
export function usePortableTexts(elements: UpdatePageElements): void {
  elements.upgrade.textContent = '前往官网下载新版';
  elements.hint.textContent = '下载新版 EXE 后直接运行；旧版可自行删除。';
}

/** Shows a note above the state (a switch back after a failed update), or hides it when empty. */
export function showUpdateNotice(elements: UpdatePageElements, text: string): void {
  elements.notice.textContent = text;
  elements.notice.hidden = text === '';
}

function statusText(state: UpdateState): string {
  switch (state.phase) {
    case 'error':
    case 'unavailable':
      return state.message;
    case 'withheld':
      return withheldText(state.version);
    default:
      return STATUS_TEXT[state.phase];
  }
}

/** Shows one reported state; elements a phase does not mention keep what they showed. */
export function showUpdateState(elements: UpdatePageElements, state: UpdateState): void {
  const busy = BUSY_PHASES.has(state.phase);
  const working = state.phase === 'downloading' || state.phase === 'installing' || state.phase === 'restarting';
  elements.upgrade.disabled = busy;
  elements.retry.hidden = busy;
  elements.back.disabled = busy;
  elements.close.disabled = working;
  elements.status.textContent = statusText(state);

  switch (state.phase) {
    case 'checking':
      elements.newVersion.hidden = true;
      elements.upgrade.hidden = true;
      elements.notes.textContent = '';
      elements.progress.hidden = true;
      elements.downloadStatus.textContent = '';
      break;
    case 'available':
      elements.newVersion.hidden = false;
      elements.newVersion.textContent = `新版本 ${state.version}`;
      elements.notes.textContent = state.notes;
      elements.upgrade.hidden = false;
      break;
    case 'error':
      elements.upgrade.hidden = true;
      elements.retry.hidden = false;
      break;
    case 'withheld':
      elements.newVersion.hidden = true;
      elements.upgrade.hidden = true;
      break;
    case 'unavailable':
      // Nothing to check, download or retry: the page says why and offers only the way back.
      elements.newVersion.hidden = true;
      elements.upgrade.hidden = true;
      elements.retry.hidden = true;
      elements.progress.hidden = true;
      elements.hint.hidden = true;
      break;
    case 'downloading':
      elements.progress.hidden = false;
      if (state.percent === undefined) {
        elements.progress.removeAttribute('value');
        elements.downloadStatus.textContent = '下载中…';
      } else {
        elements.progress.value = state.percent;
        elements.downloadStatus.textContent = `${Math.round(state.percent)}%`;
      }
      break;
    default:
      break;
  }
}
