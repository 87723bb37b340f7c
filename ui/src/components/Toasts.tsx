import { Toaster } from 'sonner';

/** The notice area at the bottom right: dark, 4 seconds each, at most 3 at a time. */
export function Toasts() {
  return (
    <Toaster
      position="bottom-right"
      visibleToasts={3}
      duration={4000}
      toastOptions={{ style: { background: '#1e293b', color: '#ffffff', border: '1px solid #334155' } }}
    />
  );
}
