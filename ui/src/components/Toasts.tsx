import { Toaster } from 'sonner';

// A notice with buttons keeps its text across the whole width and puts the buttons on a line below.
const withButtons = `
[data-sonner-toast]:has([data-button]) { flex-wrap: wrap; row-gap: 10px; }
[data-sonner-toast]:has([data-button]) [data-content] { flex-basis: calc(100% - 30px); }
`;

/** The notice area at the bottom right: dark, 4 seconds each, at most 3 at a time. */
export function Toasts() {
  return (
    <>
      <style>{withButtons}</style>
      <Toaster
        position="bottom-right"
        theme="dark"
        visibleToasts={3}
        duration={4000}
        toastOptions={{ style: { background: '#1e293b', color: '#ffffff', border: '1px solid #334155' } }}
      />
    </>
  );
}
