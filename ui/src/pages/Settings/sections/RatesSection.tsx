import { Loader2 } from 'lucide-react';
import { useState } from 'react';
import { FeedSetup, useFeedAddress } from '../../Billing/FeedSetup';
import { SettingsCard } from '../controls';

/** The dealer's live rate sheet that the billing desk's rates dialog reads. */
export default function RatesSection() {
  const [reload, setReload] = useState(0);
  const address = useFeedAddress(true, reload);
  return (
    <SettingsCard
      title="Live rate sheet"
      description="The rates dialog of the billing desk can fill in the day's rates from your bullion dealer's live sheet. Test an address before saving it."
    >
      {address === undefined ? (
        <p className="flex items-center gap-2 text-sm text-slate-500">
          <Loader2 size={16} className="animate-spin" aria-hidden /> Loading…
        </p>
      ) : (
        <>
          <p className="text-sm text-slate-600">{address ? 'The desk reads live rates from the sheet below.' : 'No rate sheet is set up: rates are typed in by hand.'}</p>
          <FeedSetup key={address} current={address} onSaved={() => setReload((n) => n + 1)} />
        </>
      )}
    </SettingsCard>
  );
}
