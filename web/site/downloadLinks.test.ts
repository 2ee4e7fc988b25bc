import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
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
  it('point at the release paths on the host; the Windows program and the Linux files are marked as downloads', () => {
    expect(DownloadEntries.map((entry) => [entry.title, downloadHref('https://h.example', entry), entry.download])).toEqual([
      ['Windows', 'https://h.example/mossle/releases/0.1.1/windows-x86_64/mossle-pet.exe', true],
      ['macOS · Apple Silicon', 'https://h.example/mossle/releases/0.1.1/darwin-aarch64/Mossle_0.1.1_aarch64.dmg', false],
      ['macOS · Intel', 'https://h.example/mossle/releases/0.1.1/darwin-x86_64/Mossle_0.1.1_x64.dmg', false],
      ['Linux · Debian / Ubuntu', 'https://h.example/mossle/releases/0.1.1/linux-x86_64/mossle_0.1.1_amd64.deb', true],
      ['Linux · 压缩包', 'https://h.example/mossle/releases/0.1.1/linux-x86_64/mossle-0.1.1-linux-x86_64.tar.gz', true],
    ]);
  });

  it('name the Linux files the release script makes and where it says to publish them', () => {
    // scripts/release.sh and CPack decide these names; the cards must follow them.
    const script = readFileSync(resolve(import.meta.dirname, '../../scripts/release.sh'), 'utf8');
    const packages = readFileSync(resolve(import.meta.dirname, '../../cmake/Packages.cmake'), 'utf8');
    expect(script).toContain('https://HOST/mossle/releases/<version>/linux-x86_64/');
    expect(packages).toContain('set(CPACK_ARCHIVE_PACKAGE_FILE_NAME "mossle-${MOSSLE_VERSION}-${MOSSLE_UPDATE_PLATFORM}")');
    expect(packages).toContain('set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)');
    const linux = DownloadEntries.filter((entry) => entry.title.startsWith('Linux'));
    expect(linux.map((entry) => entry.folder)).toEqual(['/mossle/releases/0.1.1/linux-x86_64/', '/mossle/releases/0.1.1/linux-x86_64/']);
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
