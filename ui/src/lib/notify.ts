import { toast } from 'sonner';

/** A button on a notice; pressing it runs `onClick` and closes the notice. */
export interface NoticeAction {
  label: string;
  onClick: () => void;
}

export interface NoticeOptions {
  /** A second, smaller line under the message. */
  detail?: string;
  /** How long the notice stays, in milliseconds (the notice area's 4 seconds when not given). */
  duration?: number;
  /** Up to two buttons: the first drawn as the main one. */
  actions?: readonly NoticeAction[];
}

/** The notice library's options for ours. */
export function toastOptions(options: NoticeOptions = {}) {
  const [first, second] = options.actions ?? [];
  return {
    ...(options.detail !== undefined && { description: options.detail }),
    ...(options.duration !== undefined && { duration: options.duration }),
    ...(first && { action: { label: first.label, onClick: () => first.onClick() } }),
    ...(second && { cancel: { label: second.label, onClick: () => second.onClick() } }),
  };
}

/** Notices at the bottom right: results and background failures. */
export const notify = {
  success: (message: string, options?: NoticeOptions) => toast.success(message, toastOptions(options)),
  info: (message: string, options?: NoticeOptions) => toast.info(message, toastOptions(options)),
  warning: (message: string, options?: NoticeOptions) => toast.warning(message, toastOptions(options)),
  error: (message: string, options?: NoticeOptions) => toast.error(message, toastOptions(options)),
};
