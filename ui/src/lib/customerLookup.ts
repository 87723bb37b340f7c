/**
 * Questions asked of the back end as the cashier types: only the answer to the newest question
 * is handed on. An older question answered late (or failing late) is dropped, so a list on
 * screen never goes back to the text typed before.
 */

/** What a superseded question resolves to. */
export const SUPERSEDED = Symbol('superseded');

export interface Latest {
  /** Runs the question; its answer, or SUPERSEDED when a newer question was asked meanwhile. */
  ask<T>(question: () => Promise<T>): Promise<T | typeof SUPERSEDED>;
  /** Drops every answer still on its way (the field closed, the filters changed). */
  forget(): void;
}

export function createLatest(): Latest {
  let asked = 0;
  return {
    async ask<T>(question: () => Promise<T>): Promise<T | typeof SUPERSEDED> {
      const mine = ++asked;
      try {
        const answer = await question();
        return mine === asked ? answer : SUPERSEDED;
      } catch (e) {
        if (mine !== asked) return SUPERSEDED;
        throw e;
      }
    },
    forget() {
      asked++;
    },
  };
}
