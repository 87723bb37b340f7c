import { describe, expect, it } from 'vitest';
import { pageSpan } from './Pager';

describe('pageSpan', () => {
  it.each([
    ['fits on one page', 0, 50, 50, null],
    ['empty list', 0, 50, 0, null],
    ['first page', 0, 50, 120, { first: 1, last: 50, previous: null, next: 50 }],
    ['middle page', 50, 50, 120, { first: 51, last: 100, previous: 0, next: 100 }],
    ['last, short page', 100, 50, 120, { first: 101, last: 120, previous: 50, next: null }],
    ['last page filled exactly', 50, 50, 100, { first: 51, last: 100, previous: 0, next: null }],
    ['offset not on a page edge', 30, 50, 120, { first: 31, last: 80, previous: 0, next: 80 }],
  ])('%s', (_, offset, size, count, span) => {
    expect(pageSpan(offset, size, count)).toEqual(span);
  });
});
