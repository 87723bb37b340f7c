import { describe, expect, it } from 'vitest';
import { forgetRecentUser, readRecentUsers, RECENT_USERS_KEY, rememberRecentUser, withRecentUser } from './recentUsers';
import { memoryStorage } from './testStorage';

const user = (n: number) => ({ employeeId: `E${n}`, name: `User ${n}` });

describe('recent users', () => {
  it.each([
    ['not JSON', 'oops', []],
    ['not a list', '{"employeeId":"A","name":"B"}', []],
    ['entries without ID or name dropped', JSON.stringify([{ employeeId: '', name: 'X' }, { employeeId: 'A' }, 7, user(1)]), [user(1)]],
    ['at most eight kept', JSON.stringify([1, 2, 3, 4, 5, 6, 7, 8, 9].map(user)), [1, 2, 3, 4, 5, 6, 7, 8].map(user)],
  ])('reading: %s', (_name, text, expected) => {
    expect(readRecentUsers(memoryStorage({ [RECENT_USERS_KEY]: text }))).toEqual(expected);
  });

  it('puts the user first, once, whatever the letter case, in the later form', () => {
    let list = withRecentUser([], 'admin', 'Owner');
    list = withRecentUser(list, 'E1', 'User 1');
    list = withRecentUser(list, ' ADMIN ', 'Owner Two');
    expect(list).toEqual([{ employeeId: 'ADMIN', name: 'Owner Two' }, user(1)]);
  });

  it('a ninth user pushes the oldest out', () => {
    const storage = memoryStorage();
    for (let i = 1; i <= 9; i++) rememberRecentUser(`E${i}`, `User ${i}`, storage);
    const list = readRecentUsers(storage);
    expect(list.map((u) => u.employeeId)).toEqual(['E9', 'E8', 'E7', 'E6', 'E5', 'E4', 'E3', 'E2']);
  });

  it('ignores a blank ID or name, and removes by the exact ID', () => {
    expect(withRecentUser([user(1)], '  ', 'X')).toEqual([user(1)]);
    expect(withRecentUser([user(1)], 'E2', '')).toEqual([user(1)]);
    const storage = memoryStorage({ [RECENT_USERS_KEY]: JSON.stringify([user(1), { employeeId: 'e1', name: 'Other' }]) });
    expect(forgetRecentUser('E1', storage)).toEqual([{ employeeId: 'e1', name: 'Other' }]);
  });
});
