/**
 * Runs in the page (passed to `addInitScript`, so it must stay self-contained): a stand-in for the
 * application's web channel, so a document believes it runs inside the host. It records every command in
 * `window.hostStandIn.calls` as [command, args], answers from `hostStandIn.answers` (command → value;
 * null when absent), fails the commands named in `hostStandIn.failing` with the text "拒绝", and lets the
 * test send host events with `hostStandIn.emit(name, payload)`.
 */
export function hostChannelStandIn(initial: { answers?: Record<string, unknown> } = {}): void {
  const handlers: ((name: string, payloadJson: string) => void)[] = [];
  const standIn = {
    calls: [] as [string, unknown][],
    answers: { ...(initial.answers ?? {}) } as Record<string, unknown>,
    failing: [] as string[],
    emit(name: string, payload: unknown) {
      for (const handler of handlers) handler(name, JSON.stringify(payload));
    },
  };
  const envelope = (command: string) =>
    standIn.failing.includes(command)
      ? JSON.stringify({ ok: false, error: '拒绝' })
      : JSON.stringify({ ok: true, value: standIn.answers[command] ?? null });
  const hostObject = {
    version: '9.9.9',
    invoke(command: string, argsJson: string, callback: (envelope: string) => void) {
      standIn.calls.push([command, JSON.parse(argsJson)]);
      // The answer is settled when the command arrives, as a host decides it: a test that changes
      // `failing` after seeing a call must not change that call's answer still on its way.
      const answer = envelope(command);
      setTimeout(() => callback(answer), 0);
    },
    emitTo(_label: string, _event: string, _payloadJson: string, callback: (envelope: string) => void) {
      setTimeout(() => callback(JSON.stringify({ ok: true, value: null })), 0);
    },
    hostEvent: { connect: (handler: (name: string, payloadJson: string) => void) => void handlers.push(handler) },
  };
  Object.assign(window, {
    hostStandIn: standIn,
    qt: { webChannelTransport: {} },
    QWebChannel: function QWebChannel(_transport: unknown, ready: (channel: unknown) => void) {
      setTimeout(() => ready({ objects: { host: hostObject } }), 0);
    },
  });
}
