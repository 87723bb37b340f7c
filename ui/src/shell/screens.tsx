import {
  BarChart3,
  BookOpen,
  Coins,
  FileText,
  Gem,
  Hammer,
  HandCoins,
  Landmark,
  PiggyBank,
  ReceiptText,
  Recycle,
  Settings,
  ShoppingCart,
  Truck,
  Users,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

export interface ScreenEntry {
  path: string;
  /** The side menu's entry. */
  label: string;
  icon: LucideIcon;
  screen: LazyExoticComponent<ComponentType>;
}

// Each screen is loaded when first opened.

export const SCREENS: readonly ScreenEntry[] = [
  { path: '/dashboard', label: 'Billing', icon: ReceiptText, screen: lazy(() => import('../pages/Billing/BillingDesk')) },
  { path: '/daybook', label: 'Day Book', icon: BookOpen, screen: lazy(() => import('../pages/DayBook/DayBookPage')) },
  { path: '/inventory', label: 'Inventory', icon: Gem, screen: lazy(() => import('../pages/Inventory/InventoryPage')) },
  { path: '/customers', label: 'Customers', icon: Users, screen: lazy(() => import('../pages/Customers/CustomersPage')) },
  { path: '/karigars', label: 'Karigars', icon: Hammer, screen: lazy(() => import('../pages/Karigars/KarigarsPage')) },
  { path: '/girvi', label: 'Girvi', icon: Landmark, screen: lazy(() => import('../pages/Girvi/GirviPage')) },
  { path: '/schemes', label: 'Schemes', icon: PiggyBank, screen: lazy(() => import('../pages/Schemes/SchemesPage')) },
  { path: '/purchases', label: 'Purchases', icon: ShoppingCart, screen: lazy(() => import('../pages/Purchases/PurchasesPage')) },
  { path: '/credit-payments', label: 'Credit Payments', icon: HandCoins, screen: lazy(() => import('../pages/CreditPayments/CreditPaymentsPage')) },
  { path: '/urd-register', label: 'URD Register', icon: Recycle, screen: lazy(() => import('../pages/UrdRegister/UrdRegisterPage')) },
  { path: '/repairs', label: 'Repairs', icon: Wrench, screen: lazy(() => import('../pages/Repairs/RepairsPage')) },
  { path: '/delivery-challans', label: 'Delivery Challans', icon: Truck, screen: lazy(() => import('../pages/Challans/ChallansPage')) },
  { path: '/analytics', label: 'Analytics', icon: BarChart3, screen: lazy(() => import('../pages/Analytics/AnalyticsPage')) },
  { path: '/reports', label: 'Reports', icon: FileText, screen: lazy(() => import('../pages/Reports/ReportsPage')) },
  { path: '/settings', label: 'Settings', icon: Settings, screen: lazy(() => import('../pages/Settings/SettingsPage')) },
];

export const ProductIcon = Coins;
