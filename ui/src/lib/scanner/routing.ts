import type { Guard, GuardChoice } from '../../shell/navigationGuard';
import { dataOf, errorMessage, fail, succeed, type Answer, type PageName, type PhoneRequest, type RequestHandler, type ScannerContext } from './types';

/** The screens a phone can switch the desktop to, and where they are. */
export const PAGE_PATHS: Readonly<Record<PageName, string>> = { billing: '/dashboard', inventory: '/inventory' };

const MODE_PAGES: Readonly<Record<string, PageName>> = { billing: 'billing', registry: 'inventory' };
const PAGE_TITLES: Readonly<Record<PageName, string>> = { billing: 'Instant Billing', inventory: 'Tag Registration' };
const CHOICES: readonly GuardChoice[] = ['save', 'draft', 'discard'];

export const SWITCH_TEXTS = {
  unknownMode: 'Unknown mode.',
  cannotSwitch: 'The desktop cannot switch pages right now.',
  notSaved: 'That could not be completed on the desktop. Check the desktop.',
} as const;

export interface SwitchDeps {
  /** The page whose handler is registered now. */
  activePage: PageName | null;
  /** Moves the desktop to a path without asking about unsaved work again. */
  navigator: ((path: string) => unknown) | null;
  /** The open screen's unsaved-work guard. */
  guard: Guard | null;
}

/**
 * A phone's "switch_mode": to Instant Billing or Tag Registration. Unsaved work on the open screen
 * is asked about on the phone first (its three choices), then the choice is carried out here.
 */
export async function switchMode(mode: unknown, choice: unknown, deps: SwitchDeps): Promise<Answer> {
  const page = typeof mode === 'string' ? MODE_PAGES[mode] : undefined;
  if (!page) return fail('invalid', SWITCH_TEXTS.unknownMode);
  if (deps.activePage === page) return succeed('switched', PAGE_TITLES[page]);
  if (!deps.navigator) return fail('wrong_page', SWITCH_TEXTS.cannotSwitch);
  const guard = deps.guard;
  const question = guard?.pending();
  if (guard && question) {
    const chosen = CHOICES.find((c) => c === choice);
    if (!chosen) {
      return fail('needs_choice', question, { options: CHOICES.map((id) => ({ id, label: guard.labels[id] })) });
    }
    let done = false;
    try {
      done = await guard.run(chosen);
    } catch {
      done = false;
    }
    if (!done) return fail('not_saved', SWITCH_TEXTS.notSaved);
  }
  await deps.navigator(PAGE_PATHS[page]);
  return succeed('switched', `Switched to ${PAGE_TITLES[page]}`);
}

export interface RouteDeps {
  context: ScannerContext;
  /** The active page's handler, when a page is active. */
  handler: RequestHandler | undefined;
  switchMode: (mode: unknown, choice: unknown) => Promise<Answer>;
}

/** Which part of the desktop answers a request; a failure inside is answered as "desktop_error". */
export async function routeRequest(request: PhoneRequest, deps: RouteDeps): Promise<Answer> {
  try {
    if (deps.context.page === 'login') return fail('logged_out', deps.context.hint);
    if (request.action === 'switch_mode') {
      const data = dataOf(request);
      return await deps.switchMode(data.mode, data.choice);
    }
    if (!deps.handler) return fail('wrong_page', deps.context.hint);
    return await deps.handler(request);
  } catch (error) {
    return fail('desktop_error', errorMessage(error));
  }
}
