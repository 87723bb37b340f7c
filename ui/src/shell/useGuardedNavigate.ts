import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { navigationGuard } from './navigationGuard';

/**
 * The path the address holds now. While the next screen's code is still loading, the router keeps
 * drawing the screen before it, so the location the frame was drawn with can be a step behind the
 * address; a click meant to go back to that screen must not be taken as "already there".
 */
export function addressPath(hash: string | undefined, drawn: string): string {
  if (hash === undefined) return drawn;
  const path = hash.replace(/^#/, '');
  return path === '' ? '/' : path;
}

/**
 * What a click on `path` does: nothing when the address is there already; straight back when it
 * names the screen still drawn (that screen is never left, so its guard is not asked — asking
 * would leave its prompt open over the screen it stays on); otherwise a move the drawn screen
 * must agree to.
 */
export function menuMove(path: string, address: string, drawn: string): 'none' | 'back' | 'leave' {
  if (path === address) return 'none';
  return path === drawn ? 'back' : 'leave';
}

/** Goes to `path` unless it is shown already, after the current screen agrees to be left. */
export function useGuardedNavigate() {
  const navigate = useNavigate();
  const location = useLocation();
  const drawn = location.pathname + location.search;
  return useCallback(
    async (path: string): Promise<boolean> => {
      const move = menuMove(path, addressPath(globalThis.window?.location.hash, drawn), drawn);
      if (move === 'none') return false;
      if (move === 'leave' && !(await navigationGuard.canLeave())) return false;
      navigate(path);
      return true;
    },
    [navigate, drawn],
  );
}
