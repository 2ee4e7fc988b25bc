/**
 * Writes the landing page's download cards into the built document, so the links are plain markup with the
 * download host of the build: the page needs no script for them.
 */
import type { Plugin } from 'vite';
import { DownloadEntries, downloadHost, downloadHref, type DownloadEntry } from './downloadLinks.ts';

/** Where the cards go in `index.html`. */
export const DOWNLOADS_MARK = '<!-- download entries -->';

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function downloadCardsHtml(host: string, entries: readonly DownloadEntry[] = DownloadEntries): string {
  return entries
    .map((entry) => {
      const download = entry.download ? ' download' : '';
      return [
        `<a class="download" href="${escapeHtml(downloadHref(host, entry))}"${download}>`,
        `<span class="download-text"><strong>${escapeHtml(entry.title)}</strong>`,
        `<small>${escapeHtml(entry.note)}</small></span>`,
        '<span class="download-sign" aria-hidden="true">↗</span></a>',
      ].join('');
    })
    .join('\n');
}

/** Vite plugin: fills the mark in the landing page with the cards for the host setting. */
export function landingDownloads(hostSetting: string | undefined): Plugin {
  const host = downloadHost(hostSetting);
  return {
    name: 'landing-downloads',
    transformIndexHtml(html, context) {
      if (!context.filename.endsWith('/site/index.html')) return html;
      if (!html.includes(DOWNLOADS_MARK)) throw new Error(`index.html lacks the mark ${DOWNLOADS_MARK}`);
      return html.replace(DOWNLOADS_MARK, downloadCardsHtml(host));
    },
  };
}
