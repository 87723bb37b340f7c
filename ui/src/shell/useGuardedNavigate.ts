import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { navigationGuard } from './navigationGuard';

/** Goes to `path` unless it is shown already, after the current screen agrees to be left. */
export function useGuardedNavigate() {
  const navigate = useNavigate();
  const location = useLocation();
  const here = location.pathname + location.search;
  return useCallback(
    async (path: string): Promise<boolean> => {
      if (path === here) return false;
      if (!(await navigationGuard.canLeave())) return false;
      navigate(path);
      return true;
    },
    [navigate, here],
  );
}
