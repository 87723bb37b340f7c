import { MessageCircle } from 'lucide-react';
import { useState } from 'react';
import { greetingText, sendWhatsApp } from '../../lib/whatsapp';
import { T } from './texts';

/** Sends the customer the shop's greeting on WhatsApp. */
export function WhatsAppButton({ name, phone }: { name: string; phone: string }) {
  const [sending, setSending] = useState(false);
  const send = async () => {
    setSending(true);
    try {
      await sendWhatsApp(phone, greetingText(name));
    } finally {
      setSending(false);
    }
  };
  return (
    <button
      type="button"
      title={T.whatsapp}
      aria-label={`${T.whatsapp} to ${name}`}
      disabled={sending}
      onClick={(e) => {
        // The row opens the profile on a click; this one only sends.
        e.stopPropagation();
        void send();
      }}
      className="inline-flex h-7 w-7 items-center justify-center rounded-full bg-emerald-50 text-emerald-600 hover:bg-emerald-100 disabled:text-emerald-600/50"
    >
      <MessageCircle size={15} aria-hidden />
    </button>
  );
}
