import { describe, expect, it } from 'vitest';
import { noMatchText, searchSections, sectionForTab } from './sectionTable';

describe('sectionForTab', () => {
  it.each([
    [null, 'profile'],
    ['', 'profile'],
    ['gst', 'gst'],
    ['general', 'printing'],
    ['info', 'about'],
    ['nonsense', 'profile'],
    ['GST', 'profile'],
  ])('tab %s opens %s', (tab, id) => {
    expect(sectionForTab(tab)).toBe(id);
  });
});

describe('searchSections', () => {
  const ids = (text: string) => searchSections(text).flatMap((g) => g.sections.map((s) => s.id));
  const groups = (text: string) => searchSections(text).map((g) => g.group);

  it('keeps every section, in its group, for an empty search', () => {
    expect(ids('  ')).toHaveLength(16);
    expect(groups('')).toEqual(['Business', 'Billing', 'Inventory', 'Communication', 'Workspace', 'Data & security', 'System']);
  });

  it.each([
    ['IFSC', ['bank']],
    ['gstin', ['profile']],
    ['Old Gold', ['gst']],
    ['qr', ['bank', 'labels', 'stock', 'connect']],
    ['usb', ['backup']],
    ['data folder', ['about']],
    ['who did', ['audit']],
  ])('“%s” finds %j by title, description or words, whatever the case', (text, expected) => {
    expect(ids(text)).toEqual(expected);
  });

  it('hides groups left empty and says when nothing matches', () => {
    expect(groups('khata')).toEqual(['Billing']);
    expect(searchSections('zzz')).toEqual([]);
    expect(noMatchText('zzz')).toBe('No setting matches “zzz”.');
  });
});
