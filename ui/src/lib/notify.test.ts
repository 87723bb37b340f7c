import { describe, expect, it, vi } from 'vitest';
import { toastOptions } from './notify';

describe('toastOptions', () => {
  it('passes nothing for a plain notice', () => {
    expect(toastOptions()).toEqual({});
    expect(toastOptions({})).toEqual({});
  });

  it('carries the detail, the duration and up to two buttons', () => {
    const yes = vi.fn();
    const no = vi.fn();
    const o = toastOptions({
      detail: 'More',
      duration: 20000,
      actions: [
        { label: 'Yes', onClick: yes },
        { label: 'No', onClick: no },
      ],
    });
    expect(o).toMatchObject({ description: 'More', duration: 20000, action: { label: 'Yes' }, cancel: { label: 'No' } });
    o.action!.onClick();
    expect(yes).toHaveBeenCalledTimes(1);
    o.cancel!.onClick();
    expect(no).toHaveBeenCalledTimes(1);
  });
});
