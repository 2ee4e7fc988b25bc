import { describe, expect, it } from 'vitest';
import { BridgeEvents } from './bridgeEvents';

describe('BridgeEvents', () => {
  it('calls callbacks in subscription order, once each, until unsubscribed', () => {
    const events = new BridgeEvents<{ pause: boolean; action: string }>();
    const calls: string[] = [];
    const first = (value: boolean) => calls.push(`first ${value}`);
    events.subscribe('pause', first);
    const stopSecond = events.subscribe('pause', (value) => calls.push(`second ${value}`));
    events.subscribe('pause', first);
    events.subscribe('action', (value) => calls.push(value));
    events.emit('pause', true);
    stopSecond();
    events.emit('pause', false);
    expect(calls).toEqual(['first true', 'second true', 'first false']);
  });
});
