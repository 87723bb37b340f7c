import { ACTION_COLUMNS, PERMISSION_GRID, actionLabel, gridAction, otherActions, type RoleMap } from './roleGrid';
import { T } from './texts';

function CellSwitch({ label, hint, checked, disabled, onChange }: { label: string; hint: string; checked: boolean; disabled: boolean; onChange: (on: boolean) => void }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      title={hint}
      disabled={disabled}
      onClick={() => onChange(!checked)}
      className={`relative inline-flex h-5 w-9 shrink-0 items-center rounded-full transition-colors focus-visible:ring-2 focus-visible:ring-gold-300 focus-visible:outline-none disabled:cursor-not-allowed disabled:opacity-60 ${
        checked ? 'bg-gold-500' : 'bg-slate-300'
      }`}
    >
      <span className={`inline-block h-4 w-4 rounded-full bg-white shadow transition-transform ${checked ? 'translate-x-4.5' : 'translate-x-0.5'}`} />
    </button>
  );
}

/** Areas down, actions across, one switch for each action an area has. */
export function RoleGrid({ roleName, map, disabled, onToggle }: { roleName: string; map: RoleMap; disabled: boolean; onToggle: (module: string, action: string, on: boolean) => void }) {
  return (
    <div className="overflow-x-auto rounded-xl border border-slate-200">
      <table className="min-w-full text-sm" aria-label={`${T.permissions}: ${roleName}`}>
        <thead className="bg-slate-50 text-xs font-semibold tracking-wide text-slate-500 uppercase">
          <tr>
            <th scope="col" className="px-4 py-2.5 text-left">
              {T.module}
            </th>
            {ACTION_COLUMNS.map((c) => (
              <th key={c.action} scope="col" className="px-2 py-2.5 text-center">
                {c.label}
              </th>
            ))}
            <th scope="col" className="px-3 py-2.5 text-left">
              {T.moreActions}
            </th>
          </tr>
        </thead>
        <tbody className="divide-y divide-slate-100">
          {PERMISSION_GRID.map((m) => (
            <tr key={m.module}>
              <th scope="row" className="px-4 py-2.5 text-left font-normal">
                <span className="block font-medium text-ink">{m.label}</span>
                <span className="block text-xs text-slate-500">{m.about}</span>
              </th>
              {ACTION_COLUMNS.map((c) => {
                const cell = gridAction(m.module, c.action);
                return (
                  <td key={c.action} className="px-2 py-2.5 text-center">
                    {cell ? (
                      <span className="inline-flex justify-center">
                        <CellSwitch
                          label={`${m.label}: ${c.label}`}
                          hint={cell.allows}
                          checked={map[m.module]?.[c.action] === true}
                          disabled={disabled}
                          onChange={(on) => onToggle(m.module, c.action, on)}
                        />
                      </span>
                    ) : (
                      <span className="text-slate-300" title={T.notApplicable}>
                        —<span className="sr-only">{T.notApplicable}</span>
                      </span>
                    )}
                  </td>
                );
              })}
              <td className="px-3 py-2.5">
                <span className="flex flex-wrap gap-x-4 gap-y-1.5">
                  {otherActions(m).map((a) => (
                    <span key={a.action} className="inline-flex items-center gap-2 text-xs text-slate-600">
                      <CellSwitch
                        label={`${m.label}: ${actionLabel(a.action)}`}
                        hint={a.allows}
                        checked={map[m.module]?.[a.action] === true}
                        disabled={disabled}
                        onChange={(on) => onToggle(m.module, a.action, on)}
                      />
                      {actionLabel(a.action)}
                    </span>
                  ))}
                </span>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
