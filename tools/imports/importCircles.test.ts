import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { findCircles, importGraph, type ImportGraph } from './importCircles';

const graphOf = (edges: Record<string, string[]>): ImportGraph => new Map(Object.entries(edges));

interface Case {
  name: string;
  edges: Record<string, string[]>;
  circles: string[][];
}

describe('findCircles', () => {
  it.each<Case>([
    { name: 'a chain', edges: { a: ['b'], b: ['c'], c: [] }, circles: [] },
    { name: 'a diamond', edges: { a: ['b', 'c'], b: ['d'], c: ['d'], d: [] }, circles: [] },
    { name: 'two modules', edges: { a: ['b'], b: ['a'] }, circles: [['a', 'b', 'a']] },
    { name: 'a module and itself', edges: { a: ['a'] }, circles: [['a', 'a']] },
    { name: 'a longer circle reached from outside', edges: { x: ['a'], a: ['b'], b: ['c'], c: ['a'] }, circles: [['a', 'b', 'c', 'a']] },
  ])('$name', ({ edges, circles }) => {
    expect(findCircles(graphOf(edges))).toEqual(circles);
  });
});

describe('the page modules', () => {
  it('import one another without a circle', () => {
    expect(findCircles(importGraph(resolve(import.meta.dirname, '../../web')))).toEqual([]);
  });
});
