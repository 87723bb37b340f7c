/**
 * A screen with unsaved work registers a guard; leaving it then asks first. At most one guard
 * is registered at a time.
 */
export type GuardChoice = 'save' | 'draft' | 'discard';

export interface Guard {
  /** A message when there is unsaved work, nothing otherwise. */
  pending(): string | null | undefined;
  labels: Record<GuardChoice, string>;
  /** Acts on the choice; answers whether leaving may go on. */
  run(choice: GuardChoice): boolean | Promise<boolean>;
}

/** Shows the unsaved-work dialog; resolves with the choice, or 'stay'. */
export type GuardPrompt = (message: string, labels: Record<GuardChoice, string>) => Promise<GuardChoice | 'stay'>;

export function createNavigationGuard() {
  let current: Guard | null = null;
  let prompt: GuardPrompt | null = null;

  return {
    register(guard: Guard): () => void {
      current = guard;
      return () => {
        if (current === guard) current = null;
      };
    },
    /** The guard registered now (the phone scanner asks its question on the phone). */
    current(): Guard | null {
      return current;
    },
    /** The dialog that asks; the frame installs it once. */
    setPrompt(p: GuardPrompt | null) {
      prompt = p;
    },
    /** May the current screen be left? */
    async canLeave(): Promise<boolean> {
      const guard = current;
      if (!guard) return true;
      const message = guard.pending();
      if (!message) return true;
      if (!prompt) return false;
      const choice = await prompt(message, guard.labels);
      if (choice === 'stay') return false;
      return await guard.run(choice);
    },
  };
}

export const navigationGuard = createNavigationGuard();
