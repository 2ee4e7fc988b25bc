import { readFileSync, existsSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { decodeBase64, loadFailureText, parseModel } from './modelLoading';

const MODEL = new URL('../../../assets/pet-animated.glb', import.meta.url);

describe('model loading', () => {
  it('decodes standard base64', () => {
    expect(Array.from(new Uint8Array(decodeBase64('AAH/gA==')))).toEqual([0, 1, 255, 128]);
  });

  it.each([
    { name: 'bytes that are no glTF', text: btoa('not a model at all') },
    { name: 'text that is no base64', text: '***' },
    { name: 'a truncated model', text: existsSync(MODEL) ? readFileSync(MODEL).subarray(0, 4000).toString('base64') : btoa('glTF') },
    { name: 'no model text', text: undefined },
  ])('rejects $name with a message for "模型加载失败："', async ({ text }) => {
    const error = await parseModel(text).then(
      () => null,
      (reason: unknown) => reason,
    );
    expect(error).toBeTruthy();
    const shown = loadFailureText(error);
    expect(shown.startsWith('模型加载失败：')).toBe(true);
    expect(shown.length).toBeGreaterThan('模型加载失败：'.length);
  });
});
