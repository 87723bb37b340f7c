import { Smartphone } from 'lucide-react';
import { useRef } from 'react';
import { Button } from '../components/Button';
import { Dialog } from '../components/Dialog';
import { scannerBridge } from '../lib/scanner/scannerBridge';
import { useStore } from '../lib/store';

/** A phone asks to pair: the first request waiting is shown until it is answered here or closes. */
export function PairingPrompt() {
  const { pending } = useStore(scannerBridge.view);
  const allow = useRef<HTMLButtonElement>(null);
  const asked = pending[0];
  if (!asked) return null;
  const answer = (yes: boolean) => void scannerBridge.answerPairing(asked.id, yes);
  return (
    <Dialog
      key={asked.id}
      open
      onTop
      dismissible={false}
      title="Allow this phone?"
      onClose={() => answer(false)}
      initialFocus={allow}
      footer={
        <>
          <Button onClick={() => answer(false)}>Deny</Button>
          <Button variant="primary" ref={allow} onClick={() => answer(true)}>
            Allow
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3" data-testid="pairing-prompt">
        <p>It wants to connect as a scanner.</p>
        <p className="flex items-center gap-2 rounded-lg bg-slate-50 px-3 py-2 font-medium text-ink">
          <Smartphone size={18} aria-hidden className="shrink-0 text-gold-600" />
          <span data-testid="pairing-device-name">{asked.deviceName}</span>
        </p>
        <p className="text-xs text-slate-500">Only allow it if it is a phone in your shop.</p>
      </div>
    </Dialog>
  );
}
