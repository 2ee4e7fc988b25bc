import { describe, expect, it } from 'vitest';
import { downloadCardsHtml } from './downloadCards';
import { DEFAULT_DOWNLOAD_HOST, DownloadEntries, downloadHost, downloadHref, type DownloadEntry } from './downloadLinks';

describe('download host setting', () => {
  it.each([
    [undefined, DEFAULT_DOWNLOAD_HOST],
    ['  ', DEFAULT_DOWNLOAD_HOST],
    ['https://dl.example.org/', 'https://dl.example.org'],
    ['http://127.0.0.1:8080', 'http://127.0.0.1:8080'],
    ['HTTPS://Files.Example.org', 'https://files.example.org'],
  ])('%j → %s', (setting, host) => {
    expect(downloadHost(setting)).toBe(host);
  });

  it.each(['https://dl.example.org/files', 'https://dl.example.org/?v=1', 'https://dl.example.org/#x', 'javascript:alert(1)', 'ftp://dl.example.org', 'https://user:pw@dl.example.org', 'dl.example.org'])(
    'refuses %s',
    (setting) => {
      expect(() => downloadHost(setting)).toThrow(/^下载主机/);
    },
  );
});

describe('download links', () => {
  it('point at the release paths on the host; only the Windows program is marked as a download', () => {
    expect(DownloadEntries.map((entry) => [entry.title, downloadHref('https://h.example', entry), entry.download])).toEqual([
      ['Windows', 'https://h.example/mossle/releases/0.1.1/windows-x86_64/mossle-pet.exe', true],
      ['macOS · Apple Silicon', 'https://h.example/mossle/releases/0.1.1/darwin-aarch64/Mossle_0.1.1_aarch64.dmg', false],
      ['macOS · Intel', 'https://h.example/mossle/releases/0.1.1/darwin-x86_64/Mossle_0.1.1_x64.dmg', false],
    ]);
  });

  it('percent-encodes the file name, not the folder', () => {
    const entry: DownloadEntry = { title: 't', note: 'n', folder: '/a b/', file: 'Mossle 0.1.1 (测试)#1.dmg', download: false };
    expect(downloadHref('https://h.example', entry)).toBe('https://h.example/a b/Mossle%200.1.1%20(%E6%B5%8B%E8%AF%95)%231.dmg');
  });

  it('cards escape their texts and addresses', () => {
    const entry: DownloadEntry = { title: '<b>"x"</b>', note: 'a & b', folder: '/f/', file: 'x.dmg', download: false };
    const html = downloadCardsHtml('https://h.example', [entry]);
    expect(html).toContain('<strong>&#60;b&#62;&#34;x&#34;&#60;/b&#62;</strong>');
    expect(html).toContain('<small>a &#38; b</small>');
    expect(html).not.toContain(' download');
  });
});
