import { describe, expect, it, vi } from 'vitest';
import { cameraErrorText, fitWithin, openCamera } from './photos';

describe('fitting a picture', () => {
  it.each<[number, number, number, [number, number]]>([
    [4000, 3000, 1024, [1024, 768]],
    [3000, 4000, 1024, [768, 1024]],
    [800, 600, 1024, [800, 600]], // never enlarged
    [1600, 1600, 800, [800, 800]],
    [5000, 10, 800, [800, 2]],
    [0, 0, 800, [0, 0]],
  ])('%s × %s within %s → %j', (w, h, max, [width, height]) => {
    expect(fitWithin(w, h, max)).toEqual({ width, height });
  });
});

describe('camera', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Windows Privacy settings'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'no other program is using it'],
  ])('a failure names the fix of the system it runs on (%s)', (agent, words) => {
    const text = cameraErrorText(Object.assign(new Error('Requested device not found'), { name: 'NotFoundError' }), agent);
    expect(text.split('\n')[0]).toBe('Could not access camera: Requested device not found');
    expect(text.split('\n')[1]).toContain(words);
    expect(/Windows/.test(text)).toBe(agent.includes('Windows'));
  });

  it('takes any camera when there is no rear one, but not when access is refused', async () => {
    const stream = {} as MediaStream;
    const noRear = vi.fn().mockRejectedValueOnce(Object.assign(new Error('none'), { name: 'OverconstrainedError' })).mockResolvedValueOnce(stream);
    expect(await openCamera({ getUserMedia: noRear })).toBe(stream);
    expect(noRear.mock.calls[1]![0]).toEqual({ video: true, audio: false });

    const refused = vi.fn().mockRejectedValue(Object.assign(new Error('denied'), { name: 'NotAllowedError' }));
    await expect(openCamera({ getUserMedia: refused })).rejects.toThrow('denied');
    expect(refused).toHaveBeenCalledTimes(1);
  });
});
