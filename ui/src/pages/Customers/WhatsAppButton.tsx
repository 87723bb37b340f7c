import { MessageCircle } from 'lucide-react';
import { T } from './texts';

/**
 * Where the greeting ("Hello <name>, greetings from …") will be sent once WhatsApp messaging is
 * set up; until then the button shows, switched off, with the reason as its tooltip.
 */
export function WhatsAppButton({ name }: { name: string }) {
  return (
    <span title={T.whatsappNotReady} onClick={(e) => e.stopPropagation()} className="inline-flex">
      <button
        type="button"
        disabled
        aria-label={`${T.whatsapp} to ${name}`}
        className="inline-flex h-7 w-7 cursor-not-allowed items-center justify-center rounded-full bg-emerald-50 text-emerald-600/50"
      >
        <MessageCircle size={15} aria-hidden />
      </button>
      <span className="sr-only">{T.whatsappNotReady}</span>
    </span>
  );
}
