/** The settings sections in sidebar order, and how the sidebar finds them. */

export type SectionId =
  | 'profile'
  | 'bank'
  | 'printing'
  | 'labels'
  | 'gst'
  | 'credit'
  | 'girvi'
  | 'rates'
  | 'stock'
  | 'whatsapp'
  | 'shortcuts'
  | 'users'
  | 'connect'
  | 'backup'
  | 'audit'
  | 'about';

export interface SettingsSection {
  id: SectionId;
  group: string;
  title: string;
  description: string;
  /** Extra words the search looks at besides the title and description. */
  words: string;
  /** Edits here are stored as they are made. */
  writes: boolean;
}

const section = (group: string, id: SectionId, title: string, description: string, words: string, writes = true): SettingsSection => ({
  id,
  group,
  title,
  description,
  words,
  writes,
});

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  section('Business', 'profile', 'Business profile', 'Shop name, address, contact, GSTIN and logo shown on every bill.',
    'shop name address phone gstin state logo bis jurisdiction'),
  section('Business', 'bank', 'Bank & UPI', 'Bank account and UPI QR printed on invoices.', 'bank account ifsc branch upi qr payment'),
  section('Billing', 'printing', 'Invoice & printing', 'Invoice design, paper size, colours and what appears on the bill.',
    'print invoice template paper a4 a5 thermal design customizer canvas footer terms declaration watermark'),
  section('Billing', 'labels', 'Printers & labels', 'Receipt and label printers, and how tags are printed.',
    'printer label tag barcode qr tsc tvs argox zebra tspl zpl thermal escpos sticker sheet dumbbell'),
  section('Billing', 'gst', 'Tax (GST)', 'Which parts of a bill are taxed, rates, and old-gold treatment.', 'gst tax cgst sgst igst rate making old gold'),
  section('Billing', 'credit', 'Credit policy', 'Credit limits, due days and high-value alerts.', 'credit khata limit due days overdue'),
  section('Billing', 'girvi', 'Girvi (gold loans)', 'Money-lending licence and the interest ceiling for pledges.',
    'girvi pledge pawn loan licence lending interest ceiling'),
  section('Billing', 'rates', 'Live rates', "Where the billing desk reads the day's gold and silver rates.", 'live rate bullion gold silver sheet feed dealer'),
  section('Inventory', 'stock', 'Stock tracking', 'Track pieces by tag/QR or metal by weight, and how stock is shown.',
    'inventory stock piece qr barcode metal pool weight'),
  section('Communication', 'whatsapp', 'WhatsApp', 'How bills, reminders and wishes are sent on WhatsApp.', 'whatsapp message meta api reminder'),
  section('Workspace', 'shortcuts', 'Keyboard shortcuts', 'Single-key shortcuts for the busiest screens.', 'keyboard shortcut hotkey keys'),
  section('Workspace', 'users', 'Users & roles', 'Staff logins, PINs and what each role can do.', 'users staff roles permission pin employee'),
  section('Workspace', 'connect', 'Phone app', 'Use a phone on the shop Wi-Fi as a barcode scanner.', 'mobile phone app scanner pair connect qr firewall', false),
  section('Data & security', 'backup', 'Backup', 'Encrypted backups to a USB drive.', 'backup usb restore encrypted password', false),
  section('Data & security', 'audit', 'Audit log', 'Who did what, and when.', 'audit log history activity', false),
  section('System', 'about', 'About', 'Version and where your data is kept.', 'about version data folder system info', false),
];

const ALIASES: Readonly<Record<string, SectionId>> = { general: 'printing', info: 'about' };

/** The section a `tab` query names (or one of its aliases), else the business profile. */
export function sectionForTab(tab: string | null | undefined): SectionId {
  if (!tab) return 'profile';
  const wanted = ALIASES[tab] ?? tab;
  return SETTINGS_SECTIONS.find((s) => s.id === wanted)?.id ?? 'profile';
}

/** The sections whose title, description or search words hold the text, in their groups. */
export function searchSections(text: string): { group: string; sections: SettingsSection[] }[] {
  const needle = text.trim().toLowerCase();
  const groups: { group: string; sections: SettingsSection[] }[] = [];
  for (const s of SETTINGS_SECTIONS) {
    if (needle && !`${s.title}\n${s.description}\n${s.words}`.toLowerCase().includes(needle)) continue;
    const last = groups[groups.length - 1];
    if (last?.group === s.group) last.sections.push(s);
    else groups.push({ group: s.group, sections: [s] });
  }
  return groups;
}

export const noMatchText = (text: string) => `No setting matches “${text}”.`;
