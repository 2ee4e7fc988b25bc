import { describe, expect, it } from 'vitest';

import { cameraErrorText } from './cameraError';

describe('cameraErrorText', () => {
  it('takes the error of a failed camera and nothing else', () => {
    const cases: [string, unknown, string | null][] = [
      ['no camera', { reason: 'error', error: '没有找到摄像头', status: '没有找到摄像头' }, '没有找到摄像头'],
      ['an error without its own text shows the status', { reason: 'error', error: '', status: '摄像头无法开启' }, '摄像头无法开启'],
      ['a camera that works', { reason: 'tracking', error: '', status: '看向局部变化' }, null],
      ['switched off', { reason: 'off', error: '', status: '摄像头已关闭' }, null],
      ['an error with no text at all', { reason: 'error' }, null],
      ['not a record', 'error', null],
      ['null', null, null],
      ['texts that are not strings', { reason: 'error', error: 7, status: ['x'] }, null],
    ];
    for (const [name, payload, text] of cases) expect(cameraErrorText(payload), name).toBe(text);
  });
});
