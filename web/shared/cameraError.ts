/**
 * The text of a camera failure in a camera state record (the pet page's "camera-status", whose `reason` is
 * "error" when the camera could not follow): its error, else its status; null for any other record. The
 * record crosses pages, so anything may arrive.
 */
export function cameraErrorText(payload: unknown): string | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { reason, error, status } = payload as Record<string, unknown>;
  if (reason !== 'error') return null;
  if (typeof error === 'string' && error) return error;
  return typeof status === 'string' && status ? status : null;
}
