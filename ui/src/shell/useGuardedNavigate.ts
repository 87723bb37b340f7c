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

/** Goes to `path` unless it is shown already, after the current screen agrees to be left. */
export function useGuardedNavigate() {
  const navigate = useNavigate();
  const location = useLocation();
  const drawn = location.pathname + location.search;
  return useCallback(
    async (path: string): Promise<boolean> => {
      if (path === addressPath(globalThis.window?.location.hash, drawn)) return false;
      if (!(await navigationGuard.canLeave())) return false;
      navigate(path);
      return true;
    },
    [navigate, drawn],
  );
}
