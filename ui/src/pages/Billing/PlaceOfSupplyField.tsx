import { customerStateCode, GST_STATES, placeOfSupplyText, shopStateCodeOf } from '../../lib/gstStates';
import { useStore } from '../../lib/store';
import { settingsStore } from '../../shell/settingsStore';
import { billStore } from '../../stores/billStore';

export const PLACE_OF_SUPPLY_ID = 'place-of-supply';

const box =
  'w-full rounded-lg border border-slate-300 bg-white px-2.5 py-1 text-sm text-ink focus:border-gold-500 focus:ring-2 focus:ring-gold-200 focus:outline-none';

/**
 * Where the goods are supplied: the shop's own state unless they are delivered to another, and
 * then the bill is taxed IGST. The customer's state is offered right after the shop's.
 */
export function PlaceOfSupplyField() {
  const bill = useStore(billStore);
  const { printSettings } = useStore(settingsStore);
  const shop = shopStateCodeOf(printSettings);
  const customer = customerStateCode(bill.selectedCustomer as { gstin?: string | null; state?: string | null } | null);
  const value = bill.placeOfSupply ?? shop ?? '';
  const first = [shop, customer !== shop ? customer : null].filter((c): c is string => !!c);
  const rest = GST_STATES.filter((s) => !first.includes(s.code));
  return (
    <div>
      <label htmlFor={PLACE_OF_SUPPLY_ID} className="mb-1 flex items-center justify-between text-xs font-medium text-slate-600">
        Place of Supply
        {bill.igstMode && !bill.isQuotation && (
          <span className="rounded bg-gold-100 px-1.5 text-[11px] font-semibold text-gold-800" data-testid="igst-badge">
            IGST
          </span>
        )}
      </label>
      <select
        id={PLACE_OF_SUPPLY_ID}
        className={box}
        value={value}
        title={shop ? undefined : "Set the shop's state in Settings to tax sales to other states as IGST."}
        onChange={(e) => billStore.setPlaceOfSupply(e.target.value || null, shop)}
      >
        {!shop && <option value="">State not set</option>}
        {shop && (
          <optgroup label="Shop's state">
            <option value={shop}>{placeOfSupplyText(shop)}</option>
          </optgroup>
        )}
        {customer && customer !== shop && (
          <optgroup label="Customer's state">
            <option value={customer}>{placeOfSupplyText(customer)}</option>
          </optgroup>
        )}
        <optgroup label="Other states">
          {rest.map((s) => (
            <option key={s.code} value={s.code}>
              {`${s.code}-${s.name}`}
            </option>
          ))}
        </optgroup>
      </select>
    </div>
  );
}
