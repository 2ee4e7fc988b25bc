import { BufferAttribute, InterleavedBuffer, InterleavedBufferAttribute } from 'three';
import { describe, expect, it } from 'vitest';
import { EXTREME_DIRECTIONS, sampleIndices } from './projectionSampling';

/** `count` vertices at the origin, with some moved. */
function positions(count: number, moved: Record<number, [number, number, number]> = {}): BufferAttribute {
  const array = new Float32Array(3 * count);
  for (const [index, point] of Object.entries(moved)) array.set(point, 3 * Number(index));
  return new BufferAttribute(array, 3);
}

const evens = (count: number): number[] => [...new Set(Array.from({ length: 48 }, (_, k) => Math.floor((k * (count - 1)) / 47)))];

describe('sampleIndices', () => {
  it('has the 26 directions with a outermost, each running −1 to 1', () => {
    expect(EXTREME_DIRECTIONS).toHaveLength(26);
    expect(EXTREME_DIRECTIONS[0]).toEqual([-1, -1, -1]);
    expect(EXTREME_DIRECTIONS[1]).toEqual([-1, -1, 0]);
    expect(EXTREME_DIRECTIONS[13]).toEqual([0, 0, 1]);
    expect(EXTREME_DIRECTIONS[25]).toEqual([1, 1, 1]);
  });

  it.each<[string, number, number[]]>([
    ['no vertices', 0, []],
    ['one vertex', 1, [0]],
    ['fewer vertices than samples: each once', 10, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]],
  ])('%s', (_, count, expected) => {
    expect(sampleIndices(positions(count))).toEqual(expected);
  });

  it('takes 48 even indices, first and last included, then new extremes in direction order', () => {
    // Vertex 3 and 5 tie on +y: the first counts. Vertex 1 is the far +x one, and ties with 3 on (1, 1, c).
    const result = sampleIndices(positions(100, { 1: [1, 0, 0], 3: [0, 1, 0], 5: [0, 1, 0] }));
    expect(result.slice(0, 48)).toEqual(evens(100));
    expect(result[0]).toBe(0);
    expect(result[47]).toBe(99);
    // (−1, 1, −1) meets vertex 3 first; (1, −1, −1) then meets vertex 1.
    expect(result.slice(48)).toEqual([3, 1]);
  });

  it('reads interleaved positions by vertex, not by array slot', () => {
    // x, y, z and a fourth value per vertex: vertex 2 lies farthest along +x.
    const data = new InterleavedBuffer(Float32Array.from([0, 0, 0, 9, 1, 0, 0, 9, 2, 0, 0, 9, 0, 0, 0, 9]), 4);
    const result = sampleIndices(new InterleavedBufferAttribute(data, 3, 0));
    expect(result).toEqual([0, 1, 2, 3]);
    expect(result.every((index) => index < 4)).toBe(true);
  });

  it('never gives more than 74 indices, nor a repeat', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647) * 2 - 1;
    const count = 5000;
    const cloud = Float32Array.from({ length: 3 * count }, random);
    const result = sampleIndices(new BufferAttribute(cloud, 3));
    expect(result.length).toBeLessThanOrEqual(74);
    expect(new Set(result).size).toBe(result.length);
    expect(result.length).toBeGreaterThan(48);
  });
});
