import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { createElement as newElement } from './design';
import { DesignLayer } from './DesignLayer';
import { SAMPLE_VALUES } from './placeholders';
import type { DesignElement } from './types';

const rect = newElement('rect', { x: 10, y: 10 }, '#C9A84C', 'r');
const line = newElement('line', { x: 10, y: 200 }, '#C9A84C', 'l');
const locked = { ...newElement('ellipse', { x: 300, y: 10 }, '#C9A84C', 'e'), locked: true } as DesignElement;

function layer(selectedId: string | null, props: { editing?: boolean; onChange?: () => void; grid?: boolean } = {}) {
  return renderToStaticMarkup(
    createElement(DesignLayer, { elements: [rect, line, locked], values: SAMPLE_VALUES, editing: true, selectedId, onChange: () => {}, ...props }),
  );
}
const count = (html: string, what: string) => html.split(what).length - 1;

describe('the design layer while editing', () => {
  it.each([
    ['a box gets eight handles and the rotation dot', 'r', 8, 1],
    ['a line gets its two end handles and the dot', 'l', 2, 1],
    ['a locked element is outlined but has no handles', 'e', 0, 0],
    ['nothing chosen, no handles', null, 0, 0],
  ])('%s', (_name, selected, handles, dots) => {
    const html = layer(selected);
    expect(count(html, 'data-handle=')).toBe(handles);
    expect(count(html, 'data-rotate-handle=')).toBe(dots);
  });

  it('draws no handles when it only shows the page, or has nobody to tell of changes', () => {
    expect(count(layer('r', { editing: false }), 'data-handle=')).toBe(0);
    expect(count(layer('r', { onChange: undefined }), 'data-handle=')).toBe(0);
  });

  it('shows the dot grid only when asked', () => {
    expect(layer(null, { grid: true })).toContain('radial-gradient');
    expect(layer(null)).not.toContain('radial-gradient');
  });
});
