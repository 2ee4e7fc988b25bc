/** Named event subscriptions: callbacks run in subscription order, and a callback subscribed twice runs once. */
export class BridgeEvents<EventMap extends object> {
  private readonly listeners = new Map<keyof EventMap, Set<(payload: never) => void>>();

  subscribe<Name extends keyof EventMap>(name: Name, callback: (payload: EventMap[Name]) => void): () => void {
    let set = this.listeners.get(name);
    if (!set) this.listeners.set(name, (set = new Set()));
    set.add(callback as (payload: never) => void);
    return () => {
      set!.delete(callback as (payload: never) => void);
    };
  }

  emit<Name extends keyof EventMap>(name: Name, payload: EventMap[Name]): void {
    const set = this.listeners.get(name);
    if (!set) return;
    for (const callback of [...set]) (callback as (payload: EventMap[Name]) => void)(payload);
  }
}
