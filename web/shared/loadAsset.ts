/**
 * Loads the page's own files. The host's web engine refuses fetch() on the application's custom scheme,
 * while XMLHttpRequest works there and in any browser, so every page file goes through here.
 */
export class AssetLoadError extends Error {
  constructor(readonly url: string, readonly status: number) {
    super(`${url}: ${status || 'network error'}`);
    this.name = 'AssetLoadError';
  }
}

function request<T>(url: string, responseType: XMLHttpRequestResponseType): Promise<T> {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    xhr.responseType = responseType;
    xhr.onload = () => {
      // Custom schemes answer with status 0 on success; a missing file gives an error or 404.
      const ok = (xhr.status >= 200 && xhr.status < 300) || (xhr.status === 0 && xhr.response != null);
      if (ok) resolve(xhr.response as T);
      else reject(new AssetLoadError(url, xhr.status));
    };
    xhr.onerror = () => reject(new AssetLoadError(url, xhr.status));
    xhr.send();
  });
}

export function loadBytes(url: string): Promise<ArrayBuffer> {
  return request<ArrayBuffer>(url, 'arraybuffer');
}

export function loadText(url: string): Promise<string> {
  return request<string>(url, 'text');
}

export async function loadJson<T = unknown>(url: string): Promise<T> {
  return JSON.parse(await loadText(url)) as T;
}
