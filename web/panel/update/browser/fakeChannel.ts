/**
 * Runs in the page (passed to `addInitScript`, so it must stay self-contained): a stand-in for the host's
 * web channel with the objects "host" and "services". The test answers the page's service calls itself
 * through `window.fakeChannel` (settle, fail, report) and sends host events with `sendEvent`. The rollback
 * notice is answered at once, as the host does: `rollBackNotice` the first time, null after.
 */
export interface FakeChannelOptions {
  version: string;
  endpoint: string;
  panelPage: string;
  platform?: string;
  packageManaged?: boolean;
  rollBackNotice?: unknown;
}

export interface ServiceCall {
  id: number;
  operation: string;
  args: Record<string, unknown>;
  settled: boolean;
}

export function fakeChannel(options: FakeChannelOptions): void {
  if (options.platform) Object.defineProperty(Navigator.prototype, 'platform', { get: () => options.platform });
  const hostCalls: [string, unknown][] = [];
  const serviceCalls: ServiceCall[] = [];
  const eventHandlers: ((name: string, payloadJson: string) => void)[] = [];
  const reportHandlers: ((id: number, eventJson: string) => void)[] = [];
  const settledHandlers: ((id: number, envelopeJson: string) => void)[] = [];
  const host = {
    version: options.version,
    invoke(command: string, argsJson: string, callback: (envelope: string) => void) {
      hostCalls.push([command, JSON.parse(argsJson)]);
      const value = command === 'panel_page' ? options.panelPage : null;
      setTimeout(() => callback(JSON.stringify({ ok: true, value })), 0);
    },
    emitTo(_window: string, _event: string, _payload: string, callback: (envelope: string) => void) {
      callback('{"ok":true,"value":null}');
    },
    hostEvent: { connect: (handler: (name: string, payloadJson: string) => void) => eventHandlers.push(handler) },
  };
  let untoldNotice = options.rollBackNotice ?? null;
  const services = {
    endpoint: options.endpoint,
    packageManaged: options.packageManaged ?? false,
    call(id: number, operation: string, argsJson: string) {
      serviceCalls.push({ id, operation, args: JSON.parse(argsJson), settled: false });
      if (operation === 'updater_rollback_notice') {
        const notice = untoldNotice;
        untoldNotice = null;
        setTimeout(() => settle(id, { ok: true, value: notice }), 0);
      }
    },
    report: { connect: (handler: (id: number, eventJson: string) => void) => reportHandlers.push(handler) },
    settled: { connect: (handler: (id: number, envelopeJson: string) => void) => settledHandlers.push(handler) },
  };
  const settle = (id: number, envelope: unknown) => {
    serviceCalls.find((c) => c.id === id)!.settled = true;
    for (const handler of settledHandlers) handler(id, JSON.stringify(envelope));
  };
  Object.assign(window, {
    qt: { webChannelTransport: {} },
    QWebChannel: function QWebChannel(_transport: unknown, ready: (channel: unknown) => void) {
      setTimeout(() => ready({ objects: { host, services } }), 0);
    },
    fakeChannel: {
      hostCalls,
      serviceCalls,
      /** The oldest unanswered call of this operation. */
      open: (operation: string) => serviceCalls.find((c) => c.operation === operation && !c.settled),
      settle: (id: number, value: unknown) => settle(id, { ok: true, value }),
      fail: (id: number, error: string) => settle(id, { ok: false, error }),
      report: (id: number, event: unknown) => reportHandlers.forEach((handler) => handler(id, JSON.stringify(event))),
      sendEvent: (name: string, payload: unknown) => eventHandlers.forEach((handler) => handler(name, JSON.stringify(payload))),
    },
  });
}
