import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { SectionId } from './sectionTable';

type View = LazyExoticComponent<ComponentType>;

/** What each built section draws; the others show that they are not ready. */
export const SECTION_VIEWS: Partial<Record<SectionId, View>> = {
  about: lazy(() => import('./sections/AboutSection')),
  users: lazy(() => import('./sections/UsersSection')),
};
