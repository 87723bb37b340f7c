import { describe, expect, it } from 'vitest';
import { defaultProfile, defaultProfileOf, loadLabelSettings, newProfile, parseLabelSettings, saveLabelSettings } from './settings';
import { listTemplates, templateById } from './templates';

const onlyDefault = { templates: [], profiles: [defaultProfile()] };

describe('reading label settings', () => {
  it.each([
    ['nothing stored', undefined],
    ['null', null],
    ['text that is not JSON', '{"profiles": ['],
    ['a list', '[]'],
    ['a number', '7'],
    ['an empty printer list', '{"profiles": [], "templates": []}'],
    ['printers that cannot be read', '{"profiles": [{"name": "no id"}, 5]}'],
  ])('gives only the default printer for %s', (_, value) => {
    expect(parseLabelSettings(value)).toEqual(onlyDefault);
  });

  it('keeps stored printers and own sizes, forcing the system connection for the system language', () => {
    const stored = {
      defaultProfileId: 'pr_2',
      profiles: [
        { id: 'pr_1', name: 'Counter', language: 'system', connection: 'network', host: '10.0.0.5', dpi: 203, templateId: 'a4-65' },
        { id: 'pr_2', name: 'TSC', language: 'tspl', connection: 'network', host: '10.0.0.6', port: 9100, dpi: 300, darkness: 99, templateId: 'x' },
        { id: 'pr_3', name: 'Odd', language: 'pdf', connection: 'bluetooth', dpi: 'high' },
      ],
      templates: [{ id: 'tpl_a', name: 'Mine', widthMm: 40, heightMm: 20, shape: 'oval', columns: 2, code: 'qr', fields: ['sku', 'nope', 'sku', 'net'], builtIn: true }],
    };
    const s = parseLabelSettings(JSON.stringify(stored));
    expect(s.profiles.map((p) => [p.id, p.language, p.connection, p.dpi, p.darkness])).toEqual([
      ['pr_1', 'system', 'system', 203, undefined],
      ['pr_2', 'tspl', 'network', 300, undefined],
      ['pr_3', 'system', 'system', 203, undefined],
    ]);
    expect(defaultProfileOf(s).id).toBe('pr_2');
    expect(s.templates).toEqual([
      { id: 'tpl_a', name: 'Mine', widthMm: 40, heightMm: 20, shape: 'rect', columns: 2, gapXmm: 2, gapYmm: 3, code: 'qr', fields: ['sku', 'net'], fontPt: 7, builtIn: false },
    ]);
    expect(listTemplates(s.templates).at(-1)!.id).toBe('tpl_a');
    expect(templateById('gone', s.templates).id).toBe('rect-50x25');
  });

  it('takes the first printer when the default one is gone', () => {
    const s = parseLabelSettings({ defaultProfileId: 'gone', profiles: [{ id: 'a', language: 'zpl' }, { id: 'b' }] });
    expect(defaultProfileOf(s).id).toBe('a');
  });

  it('reads nothing stored when the read fails, and writes the whole value without the built-in marks', async () => {
    expect(await loadLabelSettings({ query: () => Promise.reject(new Error('locked')) }, 'q')).toEqual(onlyDefault);
    expect(await loadLabelSettings({ query: async () => [] }, 'q')).toEqual(onlyDefault);
    const written: string[][] = [];
    const own = { ...templateById('a4-65', []), id: 'tpl_1' };
    await saveLabelSettings({ execute: async (_sql, params) => written.push(params) }, 'save', { templates: [own], profiles: [newProfile(36)] });
    const back = JSON.parse(written[0]![0]!);
    expect(back.templates[0].builtIn).toBeUndefined();
    expect(back.profiles[0]).toMatchObject({ id: 'pr_10', language: 'tspl', templateId: 'dumbbell-95x12' });
    expect(parseLabelSettings(written[0]![0]).templates[0]).toMatchObject({ id: 'tpl_1', sheet: { rows: 13, marginTopMm: 10.7, marginLeftMm: 4.7 }, gapYmm: 0 });
  });
});
