/** How long the temporary object address of a download stays valid: the browser has taken the file by then. */
const RELEASE_AFTER_MS = 1000;

/** Offers generated text as a file download, through a temporary object link released a second later. */
export function offerTextDownload(document: Document, file: { name: string; type: string }, text: string): void {
  const view = document.defaultView ?? window;
  const url = view.URL.createObjectURL(new view.Blob([text], { type: file.type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = file.name;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
  view.setTimeout(() => view.URL.revokeObjectURL(url), RELEASE_AFTER_MS);
}
