import { describe, expect, it } from 'vitest';
import { PlacementQueue } from './placementQueue';
import { settle } from './testing/manualClock';

function queue(lastPlaced = { x: 0, y: 0 }) {
  const sent: Array<{ x: number; y: number }> = [];
  const answers: Array<(ok: boolean) => void> = [];
  const errors: unknown[] = [];
  const placements = new PlacementQueue({
    lastPlaced,
    place: (position) => {
      sent.push(position);
      return new Promise((resolve, reject) => answers.push((ok) => (ok ? resolve(null) : reject(new Error('坐标无效')))));
    },
    onError: (error) => errors.push(error),
  });
  const answer = async (ok = true) => {
    answers.shift()!(ok);
    await settle();
  };
  return { placements, sent, answer, errors };
}

describe('PlacementQueue', () => {
  it('rounds, and sends nothing for a request that rounds to the placed position', async () => {
    const { placements, sent, answer } = queue();
    placements.request(100.4, 200.6);
    expect(sent).toEqual([{ x: 100, y: 201 }]);
    await answer();
    placements.request(100.2, 200.9);
    await settle();
    expect(sent).toHaveLength(1);
  });

  it('rounds halves upwards', () => {
    const { placements, sent } = queue();
    placements.request(10.5, -10.5);
    expect(sent).toEqual([{ x: 11, y: -10 }]);
  });

  it('keeps one placement in flight and sends only the latest request after it', async () => {
    const { placements, sent, answer } = queue();
    placements.request(1, 1);
    placements.request(2, 2);
    placements.request(3, 3);
    expect(sent).toEqual([{ x: 1, y: 1 }]);
    await answer();
    expect(sent).toEqual([{ x: 1, y: 1 }, { x: 3, y: 3 }]);
  });

  it('skips a pending request equal to the position placed meanwhile', async () => {
    const { placements, sent, answer } = queue();
    placements.request(1, 1);
    placements.request(5, 5);
    placements.request(1, 1);
    await answer();
    expect(sent).toEqual([{ x: 1, y: 1 }]);
  });

  it('logs a failure and keeps the last placed position, so the same position is asked again', async () => {
    const { placements, sent, answer, errors } = queue();
    placements.request(4, 4);
    await answer(false);
    expect(errors).toHaveLength(1);
    expect(placements.lastPlaced).toEqual({ x: 0, y: 0 });
    placements.request(4, 4);
    expect(sent).toHaveLength(2);
  });

  it.each([
    ['seen elsewhere while idle: the same position is sent again', [], { x: 7, y: 9 }, [{ x: 10, y: 10 }, { x: 10, y: 10 }]],
    ['seen where it was placed: nothing to send', [], { x: 10, y: 10 }, [{ x: 10, y: 10 }]],
    ['seen elsewhere while a placement is in flight: that placement decides', ['in flight'], { x: 7, y: 9 }, [{ x: 10, y: 10 }]],
  ])('a window moved by someone else: %s', async (_name, state, seen, expected) => {
    const { placements, sent, answer } = queue();
    placements.request(10, 10);
    if (state.length === 0) await answer();
    placements.windowSeenAt(seen.x, seen.y);
    if (state.length > 0) await answer();
    placements.request(10, 10);
    await settle();
    expect(sent).toEqual(expected);
  });
});
