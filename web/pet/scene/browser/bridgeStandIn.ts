/**
 * Runs in the page (passed to `addInitScript`, so it must stay self-contained): publishes a stand-in for the
 * host's page bridge that records the scene's calls in `window.bridgeCalls` and lets the test emit bridge
 * events with `window.emitToScene(name, payload)`.
 */
export function fakeBridge(): void {
  const listeners: Record<string, ((payload: unknown) => void)[]> = {};
  const calls: [string, unknown][] = [];
  const subscribe = (name: string) => (callback: (payload: unknown) => void) => {
    (listeners[name] ??= []).push(callback);
    return () => {};
  };
  const record = (name: string) => (payload?: unknown) => void calls.push([name, payload]);
  const events = ['lookPointer', 'camera', 'motion', 'dragPointer', 'dragLift', 'dragDirection', 'dragEnd', 'action', 'locomotion', 'viewport', 'pause'];
  const reports = ['hover', 'startDrag', 'setDragAnchor', 'endDrag', 'setCameraState', 'setCharacterProjection', 'setAnimationState', 'showMenu', 'ready', 'setUpFailed'];
  const bridge: Record<string, unknown> = { role: 'pet', viewport: { width: 360, height: 440, dpr: 1, displayId: 1 } };
  for (const name of events) bridge[`on${name[0].toUpperCase()}${name.slice(1)}`] = subscribe(name);
  for (const name of reports) bridge[name] = record(name);
  Object.assign(window, {
    desktopPet: bridge,
    bridgeCalls: calls,
    emitToScene: (name: string, payload: unknown) => (listeners[name] ?? []).forEach((callback) => callback(payload)),
  });
}
