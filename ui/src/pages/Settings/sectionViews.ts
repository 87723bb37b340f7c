import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { SectionId } from './sectionTable';

type View = LazyExoticComponent<ComponentType>;

/** What each built section draws; the others show that they are not ready. */
export const SECTION_VIEWS: Partial<Record<SectionId, View>> = {
  profile: lazy(() => import('./sections/ProfileSection')),
  bank: lazy(() => import('./sections/BankSection')),
  printing: lazy(() => import('./sections/PrintingSection')),
  labels: lazy(() => import('./sections/LabelsSection')),
  gst: lazy(() => import('./sections/GstSection')),
  credit: lazy(() => import('./sections/CreditSection')),
  girvi: lazy(() => import('./sections/GirviSection')),
  rates: lazy(() => import('./sections/RatesSection')),
  stock: lazy(() => import('./sections/StockSection')),
  whatsapp: lazy(() => import('./sections/WhatsAppSection')),
  shortcuts: lazy(() => import('./sections/ShortcutsSection')),
  users: lazy(() => import('./sections/UsersSection')),
  connect: lazy(() => import('./sections/PhoneAppSection')),
  backup: lazy(() => import('./sections/BackupSection')),
  audit: lazy(() => import('./sections/AuditSection')),
  about: lazy(() => import('./sections/AboutSection')),
};
